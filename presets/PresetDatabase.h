#pragma once

#include "platform/os/CriticalSection.h"
#include "presets/EntryKey.h"
#include "presets/EntryLocator.h"
#include "presets/PresetTreeListener.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class BankChunk;
class CBank;
class CCPFileIO;
class CPreset;
class CSubBank;
class LibraryFileLock;
class ProductSettings;

// The process-wide preset library shared by every plug-in instance: the banks of sub-banks of
// presets found in the folder tree under "save", plus the "All" pseudo-bank that lists every
// preset grouped by sub-bank name and comes after the real banks (its index equals the number of
// real banks). Every change is carried into the folder tree at once, in one step that another
// process or a later start sees whole or not at all (FolderChange). Each node knows the number of
// its folder and keeps it for its life: a new entry takes a number past every folder of its
// parent, a deleted one leaves a gap, a renamed one keeps its folder. A start lists every entry
// whose name file is on disk, whatever gaps lie between the numbers (FolderTree), and sorts the
// lists as the changes keep them.
//
// Every operation holds the process-wide lock of the library (getLock). A caller that keeps a node
// pointer from getBank across several calls holds the lock itself for that time, so no other
// thread can delete the node meanwhile. Listeners are told with the lock held.
//
// Several processes share the library's folders. Every change, and every walk over the folders
// that may write, runs under a Hold: the process lock, then the lock file of the user data folder
// (LibraryFileLock), which every build of the plug-in takes, then the lock file in the library
// folder itself, which every process that reaches that folder takes, by whatever path it reaches
// it (a user data folder whose library folder is a link to another's). Lock order: the X error
// trap first, then getLock, then the two lock files in that order; none of them is held while
// calling the host or showing a dialog, and the audio thread takes none. What this process keeps
// of the tree (positions, folder numbers) is its picture of the library when it last read it:
// before a change, under the hold, the picture is read again from the folders when another
// process changed the library since (the change counts of the lock files moved on), or every time
// where the counts cannot tell of every process's changes (readCount), and the entries the change
// addresses are found again by their keys (EntryKey): an entry read again keeps its key only where
// its folder holds the same entry, born with the same mark (EntryMark). Before anything is
// written, renamed or removed, the folders of the entries the change addresses are checked on disk
// to hold them still (holdsOnDisk), names and marks, so a change never reaches another entry of
// the same name or the same place, nor one made later in its place, whatever another process did
// unheard. Between changes, the instances' loader threads follow the counts
// (syncWithOtherInstances), or, where they tell nothing, the library's fingerprint
// (LibraryFingerprint): they read another process's change from the folders without holding any
// lock, and hold the locks only to look at the counts and to put the tree read in place.
class PresetDatabase
{
public:
    static constexpr const char* kAllBankName = "All";
    static constexpr const char* kErrorName = "Error";
    static constexpr const char* kFactoryMark = "FACTORY";
    static constexpr const char* kUserMark = "USER";
    static constexpr int kMaxListedNames = 1024;
    // The answer of a change that another process kept out of the library for the whole wait.
    static constexpr int kBusy = -31;
    // The answer of a change whose entry is no longer in the library: another process took it out,
    // or its folder on disk no longer holds it. Nothing was written.
    static constexpr int kGone = -32;
    // How long a change waits for another process's hold of the library: longer than any change
    // of the library takes.
    static constexpr int kChangeWaitMs = 5000;

    // The library held against every other process for the life of the object. Holds nest; only
    // the outermost takes the lock file, waiting at most waitMs for another process (0: one try).
    // A wait that ran out tells StartWaitBudget that the library is busy, a hold had that it is not.
    class Hold
    {
    public:
        explicit Hold(PresetDatabase& database, int waitMs = kChangeWaitMs);
        ~Hold();

        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // False when another process held the library for the whole wait: nothing may be written.
        bool isHeld() const { return held; }
        // For the outermost hold: when another process changed the library since this process read
        // it, reads it again (listeners are told) and points bank, subBank and preset, positions
        // in the tree as it was, at the same entries in the tree read again (keyAt, locate). False,
        // with the positions unchanged, when that entry is no longer in the library. A nested hold
        // changes nothing.
        bool catchUp(int* bank = nullptr, int* subBank = nullptr, int* preset = nullptr);

    private:
        PresetDatabase& database;
        bool held = false;
        bool outermost = false;
        bool readAgain = false;
    };

    // Reads the library from the folders under its hold, waiting at most waitMs for another
    // process's; a start that cannot have the hold reads them without writing anything, and reads
    // them again before its first change.
    explicit PresetDatabase(ProductSettings* settings, int waitMs = kChangeWaitMs);
    // Writes the tree cache from the folder tree when the hold can be had at once.
    ~PresetDatabase();

    PresetDatabase(const PresetDatabase&) = delete;
    PresetDatabase& operator=(const PresetDatabase&) = delete;

    static os::CriticalSection& getLock();

    // A count that moves on at every change of the tree or of a preset file, so that a copy of
    // the library taken at one count is known to be stale at another. Never takes the lock: the
    // audio thread reads it.
    static std::uint64_t getGeneration();

    // Forgets every listener and destroys every bank (the plug-in's last instance, just before it
    // deletes the database).
    void clearLists();

    // Queries; bank index getNumBanks() is the "All" pseudo-bank.
    int getNumBanks() const;
    int getNumBanksWithAll() const;
    CBank* getBank(int bank) const;
    int findBank(const std::string& name) const;
    std::string getBankName(int bank) const;
    std::string getSubBankName(int bank, int subBank) const;
    std::string getPresetName(int bank, int subBank, int preset) const;
    int getNumSubBanks(int bank) const;
    // -1 when a real bank or its sub-bank does not exist; 0 for a sub-bank index out of range in
    // the "All" bank.
    int getNumPresets(int bank, int subBank) const;
    bool isBankWritable(int bank) const;

    // The key of the entry at these positions: a bank's with subBank -1, a sub-bank's with preset
    // -1; an entry of "All" keyed by the real preset behind it. Unset where the positions address
    // nothing, and for "All" and its sub-banks, which are no entries of their own.
    EntryKey keyAt(int bank, int subBank = -1, int preset = -1) const;
    // The positions of the keyed entry in the lists now; one chosen through "All" is found there
    // again. Levels the key does not address answer -1. False, with the positions unchanged, when
    // no entry of the library is the keyed one any more.
    bool locate(const EntryKey& key, int& bank, int& subBank, int& preset) const;

    // Whether the folders of the keyed entry hold it on disk now, and those of the entries above
    // it: each name file names its entry. Where they do not (another process changed the library
    // unheard), the library is read again before the next change and at the next look.
    bool confirmOnDisk(const EntryKey& key);
    // The folders of the keyed preset as a host project keeps them; none when no preset of the
    // library is the keyed one.
    std::optional<EntryLocator> locatorOf(const EntryKey& preset) const;
    // The same for a preset node of the library, by the real bank and sub-bank "All" keeps for it;
    // none for a node whose real place holds none. The caller holds the lock.
    std::optional<EntryLocator> locatorOf(const CPreset& preset, bool viaAll) const;
    // The key of the preset in the locator's folders, when those folders hold a preset of these
    // names (the bank's name checked against the locator for an entry of "All", which names no
    // bank) that the locator's mark fits (EntryLocator::fitsMark); for a locator that carries no
    // folders, of the one preset of the library that these names, the bank name's check and the
    // mark fit. Unset otherwise.
    EntryKey keyOfLocator(const EntryLocator& locator, const std::string& bankName, const std::string& subBankName,
                          const std::string& presetName) const;

    // The preset's "Parametres" file opened for writing ("wb") or reading ("rt"); null when it does
    // not open, and, for writing, when the name files of its folders do not name the preset, its
    // sub-bank and its bank (logged). The caller closes and deletes the object. A file opened for
    // writing moves the change count on, as every change does: its caller holds the library
    // (Hold) until the file is closed, so another process, which reads the count under its own
    // hold, reads the new sound once it hears of it.
    CCPFileIO* openParametersForWrite(int bank, int subBank, int preset);
    CCPFileIO* openParametersForRead(int bank, int subBank, int preset);
    // False where the preset's "Parametres" file is there but cannot be read (refused by the system,
    // not a regular file, too large), which a save never writes over; true where it reads, and
    // where there is none, which a save makes.
    bool canReplaceParameters(int bank, int subBank, int preset) const;

    void addListener(PresetTreeListener* listener);
    void removeListener(PresetTreeListener* listener);
    void notifyBanksChanged();
    void notifySubBanksChanged();
    void notifyPresetsChanged();

    // Changes: 0, -1 when an index addresses nothing, kGone when the entry it addressed is no
    // longer in the library (another process took it out, or its folders on disk, whose name files
    // are read under the hold before anything is written, renamed or removed, no longer hold it and
    // the entries above it), kBusy, or the code of the step that failed. The
    // names are made unique among their siblings ("Name", "Name0", "Name1", ...; an empty name
    // becomes "Default0", "Default1", ...) and the names finally used are written back. Renaming
    // an entry to the name it has changes nothing. Each change is one step on disk: a new entry
    // is built whole aside and enters with one rename, a rename is the whole write of one name
    // file, a deletion takes the folder out with one rename before its files are removed. A change
    // whose step fails (a folder made, a file written or synced, the folder moved) leaves the
    // library as it was, a renamed entry keeps its old name (written back into name), and the
    // failure is logged. A deletion whose folder cannot leave the library keeps the entry; once
    // it has left, the entry is gone, even where some of its files cannot be removed (they stay
    // hidden, logged, for a later start to remove).
    // The new preset's "Parametres" holds the entries of sound, when given (a preset file's
    // values, as PresetParameterFile::addEntries makes them), and is empty otherwise; it is part
    // of the entry built aside, so the entry enters the library already holding that sound.
    int createBank(std::string& bankName, std::string& subBankName, std::string& presetName,
                   const CPreset* sound = nullptr);
    int createSubBank(std::string& subBankName, std::string& presetName, int bank, const CPreset* sound = nullptr);
    int createPreset(std::string& presetName, int bank, int subBank, const CPreset* sound = nullptr);
    int renameBank(std::string& name, int bank);
    int renameSubBank(std::string& name, int bank, int subBank);
    int renamePreset(std::string& name, int bank, int subBank, int preset);
    int deleteBank(int bank);
    int deleteSubBank(int bank, int subBank);
    int deletePreset(int bank, int subBank, int preset);

    // Appends a bank built elsewhere (imports), its sub-banks and presets sorted as a start sorts
    // them, and takes it over; the importer sorts the banks, notifies and flags the other instances
    // itself. An importer holds the library (Hold, caught up) from
    // before it asks freeBankFolder for its folder until the bank is taken over. A bank that has
    // no folder yet gets a free number, and with createFolder the whole bank is written as a new
    // bank folder (CBank::writeToFolderTree); when it cannot be, nothing is appended, the bank
    // stays the caller's and the answer is the failure.
    int addBank(CBank* bank, bool createFolder);
    // Takes over a bank that an import wrote whole into the library (CBank::writeToFolderTree):
    // its nodes take the marks their folders hold, as the nodes of a tree read from the folders
    // do, so a change finds it on disk at once, whatever node the import built or copied it into;
    // then it is appended, the banks sorted, the listeners told and the other instances flagged.
    int addImportedBank(CBank* bank);
    // A number for a new bank folder: past every bank folder on disk.
    int freeBankFolder() const;

    // Factory banks first, then by name; rebuilds "All". The folders keep their numbers.
    void sortBanks();
    void rebuildAllBank();

    // Folder operations; results are 0 or the code of the failing step. bankFolderPath,
    // writeSubBankNameFile and writePresetNameFile take folder numbers; writeBankNameFile and
    // deleteBankFolder the position of a bank.
    std::string bankFolderPath(int bank) const;
    int writeBankNameFile(const std::string& name, int bank);
    int writeSubBankNameFile(const std::string& name, int bank, int subBank);
    int writePresetNameFile(const std::string& name, int bank, int subBank, int preset);
    int deleteBankFolder(int bank);

    // Other processes hear of a change through the change count in the lock file:
    // flagOtherInstances moves it on (a change does, under its hold). A session marker found at a
    // start lets it read the tree cache instead of the folders; it is deleted then.
    void flagOtherInstances();
    void checkSessionMarker();
    // Looks at the count (an instance's loader thread, never the GUI or the audio thread) and,
    // when another process moved it, reads the library from the folders with no lock held, then
    // puts the tree read in place under the hold, telling the listeners, unless the library
    // changed meanwhile (the count moved again, or another process holds it then): that read is
    // dropped and a later look reads again. Where the count tells nothing, the library's
    // fingerprint is looked at instead, with no lock held, every kFingerprintIntervalMs or when
    // asked (a MIDI program change waits for the look), and a change of it is read the same way.
    // False when the count could not be looked at (another process held the library); true when
    // it was, or another thread of the process is reading the change already. The locks are held
    // only to look at the count and to put the tree in place, never while the folders are read.
    static constexpr int kFingerprintIntervalMs = 1000;
    bool syncWithOtherInstances(bool asked = false);
    // True from the moment a look at the count found a change of another process until the
    // library read again is in place: no snapshot of the library is current meanwhile. Never
    // takes the lock: the audio thread reads it.
    static bool isBehindOtherInstances();
    // True while listeners are told of the library read again from the folders (a change made by
    // another process), false while they are told of a change made by this one.
    bool isReadingAgain() const { return reloadRunning; }

    // The tree cache "ambt.dat" in the temporary folder. saveCache returns the result of the walk
    // over the folders; written, when given, tells whether the cache now holds what it found. Only
    // under the hold (taken at once, or not at all) does the walk write: the cache, and the folders
    // an older version's renumbering cut short left under bare numbers, renamed back, and those
    // that changes cut short left under hidden names, removed (FolderTree::listEntries).
    // inOrder, when given, tells whether every folder the walk listed bears its position, the
    // only tree a cache can describe.
    int saveCache(bool rebuild, bool* written = nullptr);
    int writeCache(CCPFileIO* stream, bool rebuild, bool* inOrder = nullptr);
    int readCache(CCPFileIO* stream);
    int loadCache();

    const std::string& getVersion() const { return version; }

private:
    static void bumpGeneration();
    CBank* findRealBank(int bank) const;
    void resetAllBank();
    void mergeBankIntoAll(int bank);
    void destroyBanks();
    void finishChange(void (PresetDatabase::*notify)());
    // Logs why a change failed, rebuilds "All" from the lists as they are again and answers result.
    int refuseChange(const std::string& line, int result);
    // The same for a rename, whose name gets the entry's own name back.
    int refuseRename(const char* level, const std::string& old, std::string& name, int result);
    // The folders read again in place of the tree held: the nodes that are the same entries keep
    // their keys, listeners are told, the old nodes freed.
    void readAgain();
    // The keys of the old nodes taken by the nodes of current that are the same entries.
    static void carryEntryIds(const std::vector<CBank*>& previous, const std::vector<CBank*>& current);
    // Walks the folder tree: the cache's chunks go to chunk's stream (none when it has none), and
    // the nodes, when tree is given, are appended to it as they are read. Takes no lock and
    // touches nothing of the tree held; only with repair (under the hold) does it write
    // (FolderTree::listEntries).
    int walkFolders(BankChunk& chunk, std::vector<CBank*>* tree, bool repair, bool* inOrder) const;
    // The folder tree read into tree, its lists sorted as the changes keep them, with no cache
    // written: the result of the walk.
    int readTree(std::vector<CBank*>& tree, bool repair) const;
    // Under the hold: tree, read from the folders at the change count count and sorted, takes the
    // place of the tree held, its nodes keeping the keys of the entries they are again; "All" is
    // rebuilt and the listeners are told. Answers the tree it
    // replaced, for the caller to free.
    std::vector<CBank*> putTreeInPlace(std::vector<CBank*> tree, std::optional<std::uint64_t> count);
    // Logs and answers kBusy for a change that could not have the hold.
    int refuseBusy(const std::string& what);
    // Logs and answers kGone for a change whose entry another process took out of the library.
    int refuseGone(const std::string& what);
    // The same for a change whose entry's folders on disk no longer hold it: another process
    // changed the library without this one hearing of it, so the library is read again before the
    // next change, and at the next look of the loader.
    int refuseStale(const std::string& what);
    // Whether the folders of the bank, and of the sub-bank and preset when given, hold those
    // entries on disk now: each name file names its node, and each folder holds its node's mark.
    bool holdsOnDisk(const CBank* bank, const CSubBank* subBank = nullptr, const CPreset* preset = nullptr) const;
    // Every node of a tree read takes the mark its folder holds (EntryMark); with adopt (a walk
    // under the hold), the entries that have none, made by older builds, are given one.
    void markTree(const std::vector<CBank*>& tree, bool adopt) const;
    int writeNameBytes(const std::string& relativePath, const std::string& bytes);
    CCPFileIO* openParameters(int bank, int subBank, int preset, const char* mode);

    ProductSettings* settings;
    std::vector<CBank*> banks;
    std::vector<PresetTreeListener*> listeners;
    std::unique_ptr<CBank> allBank;
    std::string version = "0000";
    // The change counts of both lock files as one, under the hold; none where they cannot tell of
    // every process's changes: a lock file this process or another account cannot write, or a
    // library folder that other user data folders may reach (a link), whose processes of older
    // builds lock and count in their own user data folders.
    std::optional<std::uint64_t> readCount();
    // The library folder's absolute path; empty without a user data folder.
    std::string libraryFolderPath() const;

    std::unique_ptr<LibraryFileLock> fileLock;
    std::unique_ptr<LibraryFileLock> folderLock;
    bool reachedElsewhere = false;
    // The change count of the library when this process last read it or changed it; none until it
    // has read it under the hold.
    std::optional<std::uint64_t> knownCount;
    // Where the count tells nothing: the fingerprint of the folders the tree held was read from,
    // and when the loader looks at it next.
    std::optional<std::uint64_t> fingerprint;
    std::chrono::steady_clock::time_point nextFingerprintLook {};
    bool rebuildPending = false;
    bool reloadRunning = false;
    // A thread of the process is reading another process's change from the folders; guarded by
    // the lock.
    bool readingAside = false;
};
