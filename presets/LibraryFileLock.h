#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// The lock of the preset library across processes: an exclusive flock on a file in the user data
// folder, held by one process at a time, whichever host or scanner it is. The system lets go of it
// when the process ends, however it ends, so no stale lock can hold the others. The file also
// keeps the library's change count, which every process moves on when it changes the library, so
// that another process knows its picture of the library is old.
//
// Holds nest within a process (a depth); the owner takes and lets go only with its process lock
// (PresetDatabase::getLock) held, so one thread at a time counts. A process made by fork opens
// the file anew, since a lock on the inherited descriptor would be its parent's too. Where the
// file cannot be opened or the file system cannot lock, every hold is granted and the count stays
// 0: the library then works as one process would see it, and the failure is logged once.
class LibraryFileLock
{
public:
    static constexpr const char* kFileName = "library.lock";
    static constexpr int kRetryMs = 5;

    explicit LibraryFileLock(std::string path);
    ~LibraryFileLock();

    LibraryFileLock(const LibraryFileLock&) = delete;
    LibraryFileLock& operator=(const LibraryFileLock&) = delete;

    // Takes the lock, waiting at most waitMs while another process holds it (0: one try only).
    // False when the other process held it for the whole wait; nothing is held then.
    bool acquire(int waitMs);
    void release();
    bool isHeld() const { return depth > 0; }
    int getDepth() const { return depth; }

    // The change count, read while held.
    std::uint64_t readCount();
    // Moves the change count on, while held; answers the new count.
    std::uint64_t advanceCount();

private:
    bool openFile();

    std::string path;
    int descriptor = -1;
    pid_t openedBy = 0;
    int depth = 0;
    bool locked = false;
    bool failureLogged = false;
};
