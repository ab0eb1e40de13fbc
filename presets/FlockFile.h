#pragma once

#include <string>
#include <sys/types.h>

// An exclusive lock (flock) on the file at a path, against every other process that locks the
// file at that path, whichever account it runs as. The system lets go of the lock when the last
// descriptor of the open file is closed, so a process that ends lets go however it ends. A child
// made by fork closes its copies of these descriptors as it begins (the lock stays its parent's
// while the parent lives), so no child keeps the lock of a parent that ended.
//
// The file is opened for writing where it can be, and read-only where it cannot (a read-only
// file, one of another account): the lock needs no more. A read-only descriptor gives way to a
// writable one as soon as one can be had. A file this process makes, or finds its account owns,
// is made writable by every account that can write its folder (its owner, the folder's group,
// and everyone where everyone can write the folder), whatever the umask. A link, a FIFO, a folder
// or anything else at the path that is not a plain file is never opened: the lock is unavailable
// then. Once the lock is taken, the file at the path is checked to be the one locked: when it
// was deleted or replaced, the lock is taken again on the file now at the path.
class FlockFile
{
public:
    enum class Outcome
    {
        locked,
        busy,        // another process held the lock for the whole wait
        unavailable, // the file cannot be opened or locked; getProblem tells why
    };
    static constexpr int kRetryMs = 5;

    explicit FlockFile(std::string path);
    ~FlockFile();

    FlockFile(const FlockFile&) = delete;
    FlockFile& operator=(const FlockFile&) = delete;

    // Takes the lock, waiting at most waitMs while another process holds it (0: one try). Nothing
    // is held unless the answer is locked.
    Outcome lock(int waitMs);
    void unlock();
    bool isLocked() const;

    // While locked: the descriptor of the file, open for writing when isWritable; and whether
    // every account that can write the file's folder can write the file too.
    int getDescriptor() const { return descriptor; }
    bool isWritable() const { return writable; }
    bool isSharedLikeItsFolder() const { return shared; }

    // What keeps the lock unavailable, the file from being written, or from being shared like
    // its folder ("is a FIFO, not a file", "cannot be written (Permission denied)"); empty when
    // nothing does.
    const std::string& getProblem() const { return problem; }
    const std::string& getPath() const { return path; }

private:
    bool ownsDescriptor() const;
    bool openFile();
    bool isStillAtPath() const;
    // Grants write where the folder does, on a file of this account; tells whether the file is
    // shared like its folder then.
    bool shareLikeFolder();
    void closeFile();

    std::string path;
    int descriptor = -1;
    pid_t openedBy = 0;
    bool writable = false;
    bool shared = false;
    bool locked = false;
    std::string problem;
};
