#pragma once

#include <cstddef>
#include <sys/types.h>

// The system calls by which a written file reaches the disk and takes its place, each answering
// as the system does (-1 with errno set on failure). The system's own serve unless others are
// installed: tests record their order, or make one fail.
class DiskCalls
{
public:
    virtual ~DiskCalls() = default;

    virtual ssize_t write(int descriptor, const void* data, std::size_t size);
    // Waits until the file's bytes and size are on the disk.
    virtual int syncFile(int descriptor);
    virtual int rename(const char* from, const char* to);
    // A rename that never replaces what is at its target: it fails with EEXIST when the target
    // name is taken, whatever it names (a file, a folder, a link, a FIFO).
    virtual int renameNoReplace(const char* from, const char* to);
    // Waits until the folder's entries (a rename into it) are on the disk.
    virtual int syncFolder(const char* folder);
    // Waits until everything written to the file system that holds the path is on the disk: one
    // wait for many files. Fails with EOPNOTSUPP, syncing nothing, where that wait cannot be
    // trusted (honoursFileSystemSync); the caller then syncs its files one by one.
    virtual int syncFileSystem(const char* path);

    // Whether one wait on a file system (syncfs) brings its files to the disk and reports a file
    // that could not be written back: not on FUSE, whose file systems may take the wait for
    // nothing, nor before Linux 5.8, whose syncfs reports no write-back error. fileSystemType is
    // statfs's f_type, kernelRelease uname's release ("6.1.0-18-amd64").
    static bool honoursFileSystemSync(long fileSystemType, const char* kernelRelease);

    // Writes every byte through the installed calls, writing again what a partial or interrupted
    // write left. False, with errno set, once the system refuses (ENOSPC for a write that took
    // nothing).
    static bool writeAll(int descriptor, const void* data, std::size_t size);

    // The installed calls, else the system's.
    static DiskCalls& get();

    // Installs calls that are not owned; null restores the system's.
    static void install(DiskCalls* calls);
};
