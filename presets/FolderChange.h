#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One change of the library's folder tree, made whole or not at all. A new entry is built aside
// in its parent under a hidden name that no listing takes for an entry (".new.<process>.<n>"):
// its folders are made and its files written, then every one of them is synced, and the entry
// enters the listing with one rename to its numbered name, which never replaces what is there: a
// taken name is stepped past and logged. The parent is synced after it; the rename is the change,
// so a parent that cannot be synced is logged and the change stands.
// A change that is dropped, or a process that ends before the rename, leaves only the hidden
// folder, which a later listing of the parent removes (sweep).
//
// A removal takes the entry out of the listing with one rename to a hidden name
// (".gone.<process>.<n>"), syncs the parent, and only then removes the files; what cannot be
// removed stays hidden, is logged, and is removed by a later listing.
//
// Paths are relative to the user data folder, with '/' between their steps.
class FolderChange
{
public:
    // A new entry <letter><n> of parent.
    FolderChange(std::string parent, char letter);
    // A change that did not enter: its hidden folder goes again.
    ~FolderChange();

    FolderChange(const FolderChange&) = delete;
    FolderChange& operator=(const FolderChange&) = delete;

    // Makes a folder inside the new entry; an empty path makes the entry's own folder, which
    // comes first. 0 or CCPFileIO::kFailed, logged.
    int makeFolder(const std::string& inside);
    // Writes a file inside the entry, not synced yet (synced at once when written again after
    // sync); a file larger than maxSize, which its reader would refuse, is not written. 0 or
    // CCPFileIO::kFailed, logged.
    int writeFile(const std::string& inside, std::string_view bytes, std::uint64_t maxSize);
    // Syncs every file and folder made so far, deepest first, or, for an entry of many files, the
    // file system in one wait where it honours that (DiskCalls::syncFileSystem), else file by
    // file. Needs no lock of the library. 0 or CCPFileIO::kFailed, logged.
    int sync();
    // Syncs what is not synced yet, then renames the entry to <letter><number>, number counting
    // up from first past every taken name but never past FolderTree::kMaxNumber, the highest a
    // start lists, and syncs the parent. On 0 number is the one taken; on a failure nothing of the
    // entry is listed, and the failure is logged.
    int enter(int first, int& number);
    // The two halves of enter: the rename, which is the one step a lock of the library needs to
    // cover, and the sync of the parent, which may follow once the lock is let go.
    int place(int first, int& number);
    void syncParent();

    // Takes the folder of parent out of the listing and removes it as above; what names what the
    // folder holds, for the log. 0 once the folder has left the listing, else CCPFileIO::kFailed
    // with the folder as it was.
    static int remove(const std::string& parent, const std::string& folder, const std::string& what);

    // Removes the folders of parent, among names, that changes of processes no longer running
    // left under hidden names.
    static void sweep(const std::string& parent, const std::vector<std::string>& names);

private:
    int fail(const std::string& step);

    std::string parent;
    char letter;
    std::string hidden;
    // The absolute paths made, in the order made.
    std::vector<std::string> files;
    std::vector<std::string> folders;
    bool entered = false;
    bool synced = false;
};
