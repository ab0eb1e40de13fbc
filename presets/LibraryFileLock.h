#pragma once

#include "presets/FlockFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

// The lock of the preset library across processes: an exclusive flock on a file in the user data
// folder (FlockFile), held by one process at a time, whichever host or scanner it is and whichever
// account it runs as. The system lets go of it when the process ends, however it ends, and no
// child made by fork keeps it. The file also keeps the library's change count, which every process
// moves on when it changes the library, so that another process knows its picture of the library
// is old. A new file's count starts at a random number, so that a count read from a lock file that
// was deleted since is not taken for one of the new file.
//
// Holds nest within a process (a depth); the owner takes and lets go only with its process lock
// (PresetDatabase::getLock) held, so one thread at a time counts. A process made by fork holds
// none of its parent's holds. Where the file cannot be opened or locked (a FIFO or a link at its
// name, a file system that cannot lock), every hold is granted. The count then tells nothing, as
// it does where it cannot be written, by this process (a read-only file, one of another account)
// or by every account that can write the library: readCount answers none, and the owner reads the
// library again before each change. The log says why once.
class LibraryFileLock
{
public:
    static constexpr const char* kFileName = "library.lock";

    explicit LibraryFileLock(std::string path);

    LibraryFileLock(const LibraryFileLock&) = delete;
    LibraryFileLock& operator=(const LibraryFileLock&) = delete;

    // Takes the lock, waiting at most waitMs while another process holds it (0: one try).
    // False when the other process held it for the whole wait; nothing is held then.
    bool acquire(int waitMs);
    void release();
    bool isHeld() const;
    int getDepth() const;

    // The change count, read while held; none where it does not tell of every process's changes.
    std::optional<std::uint64_t> readCount();
    // Moves the change count on, while held; answers the new count as readCount does.
    std::optional<std::uint64_t> advanceCount();

private:
    bool keepsCount() const;
    void logWhyCountIsOff();

    FlockFile file;
    pid_t heldBy = 0;
    int depth = 0;
    bool locked = false;
    bool countOffLogged = false;
};
