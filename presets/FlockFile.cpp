#include "presets/FlockFile.h"

#include "presets/FileSystemNames.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// How often a lock in hand is given up for the file that took its place, or a file made anew
// when another process made it first, before the lock counts as unavailable.
constexpr int kFlockReopenLimit = 16;
constexpr int kFlockOpenFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// The descriptors of every FlockFile of the process. A child made by fork closes its copies
// first thing, so that none of its parent's locks lives on in it. A fork waits while one is
// opened or closed, so the child sees each one either registered or not opened yet.
struct FlockDescriptorRegistry
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    std::vector<int> descriptors;
};

FlockDescriptorRegistry& flockDescriptorRegistry();

void lockFlockRegistryBeforeFork()
{
    ::pthread_mutex_lock(&flockDescriptorRegistry().mutex);
}

void unlockFlockRegistryInParent()
{
    ::pthread_mutex_unlock(&flockDescriptorRegistry().mutex);
}

// The child closes its copies; the lock stays with the parent's descriptors while the parent
// lives. Only calls a forked child of a threaded process may make.
void closeFlockDescriptorsInChild()
{
    FlockDescriptorRegistry& registry = flockDescriptorRegistry();
    for (const int descriptor : registry.descriptors)
        ::close(descriptor);
    registry.descriptors.clear();
    ::pthread_mutex_unlock(&registry.mutex);
}

// Made at the first lock file the process opens, and kept until the process ends.
FlockDescriptorRegistry& flockDescriptorRegistry()
{
    static FlockDescriptorRegistry* const registry = [] {
        auto* made = new FlockDescriptorRegistry();
        ::pthread_atfork(&lockFlockRegistryBeforeFork, &unlockFlockRegistryInParent, &closeFlockDescriptorsInChild);
        return made;
    }();
    return *registry;
}

// open(2) of path, registered in the same step; errno tells why when it fails.
int openFlockDescriptor(const std::string& path, int flags, mode_t mode)
{
    FlockDescriptorRegistry& registry = flockDescriptorRegistry();
    ::pthread_mutex_lock(&registry.mutex);
    const int descriptor = ::open(path.c_str(), flags | kFlockOpenFlags, mode);
    const int error = errno;
    if (descriptor >= 0)
        registry.descriptors.push_back(descriptor);
    ::pthread_mutex_unlock(&registry.mutex);
    errno = error;
    return descriptor;
}

void closeFlockDescriptor(int descriptor)
{
    FlockDescriptorRegistry& registry = flockDescriptorRegistry();
    ::pthread_mutex_lock(&registry.mutex);
    std::erase(registry.descriptors, descriptor);
    ::close(descriptor);
    ::pthread_mutex_unlock(&registry.mutex);
}

std::string notAFile(mode_t mode)
{
    const char* what = "not a plain file";
    if (S_ISLNK(mode))
        what = "a link";
    else if (S_ISDIR(mode))
        what = "a folder";
    else if (S_ISFIFO(mode))
        what = "a FIFO";
    else if (S_ISSOCK(mode))
        what = "a socket";
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        what = "a device";
    return std::string("is ") + what + ", not a file";
}

std::string withReason(const char* what, int error)
{
    return std::string(what) + " (" + std::strerror(error) + ")";
}

// The write permissions, each with its read permission, that the file lacks for the accounts
// that can write its folder: its owner where it owns the folder, the folder's group, everyone.
mode_t writeBitsMissing(const struct stat& folder, const struct stat& file)
{
    mode_t missing = 0;
    if ((folder.st_mode & S_IWUSR) != 0 && folder.st_uid == file.st_uid && (file.st_mode & S_IWUSR) == 0)
        missing |= S_IRUSR | S_IWUSR;
    if ((folder.st_mode & S_IWGRP) != 0 && (file.st_mode & S_IWGRP) == 0)
        missing |= S_IRGRP | S_IWGRP;
    if ((folder.st_mode & S_IWOTH) != 0 && (file.st_mode & S_IWOTH) == 0)
        missing |= S_IROTH | S_IWOTH;
    return missing;
}

// Whether the folder's owner, who can write the folder, may be unable to write a file of another
// account: only the file's permissions for everyone reach it for sure (its groups are not known
// here). An owner that is the system's administrator writes every file.
bool leavesFolderOwnerOut(const struct stat& folder, const struct stat& file)
{
    return (folder.st_mode & S_IWUSR) != 0 && folder.st_uid != 0 && folder.st_uid != file.st_uid
           && (file.st_mode & S_IWOTH) == 0;
}

// Whether every account that can write the folder can write the file; a file of this process's
// account is given the folder's group and the missing permissions first. file is told the
// permissions the file has then.
bool shareFileLikeFolder(int descriptor, const std::string& path, struct stat& file)
{
    struct stat folder {};
    if (::fstat(descriptor, &file) != 0 || ::stat(FileSystemNames::folderOf(path).c_str(), &folder) != 0)
        return false;
    const bool groupWrites = (folder.st_mode & S_IWGRP) != 0;
    if (file.st_uid == ::geteuid())
    {
        if (groupWrites && file.st_gid != folder.st_gid
            && ::fchown(descriptor, static_cast<uid_t>(-1), folder.st_gid) == 0)
            file.st_gid = folder.st_gid;
        const mode_t missing = writeBitsMissing(folder, file);
        if (missing != 0 && ::fchmod(descriptor, (file.st_mode & 07777) | missing) == 0)
            file.st_mode |= missing;
    }
    return writeBitsMissing(folder, file) == 0 && (!groupWrites || file.st_gid == folder.st_gid)
           && !leavesFolderOwnerOut(folder, file);
}

} // namespace

FlockFile::FlockFile(std::string path) : path(std::move(path))
{
}

FlockFile::~FlockFile()
{
    closeFile();
}

bool FlockFile::ownsDescriptor() const
{
    return descriptor >= 0 && openedBy == ::getpid();
}

bool FlockFile::isLocked() const
{
    return locked && ownsDescriptor();
}

void FlockFile::closeFile()
{
    if (ownsDescriptor())
        closeFlockDescriptor(descriptor);
    // A descriptor opened by the parent of a forked process was closed as the child began.
    descriptor = -1;
    writable = false;
    shared = false;
    locked = false;
}

bool FlockFile::openFile()
{
    if (!ownsDescriptor())
        closeFile();
    else if (writable)
        return true;
    bool reopenedForWriting = false;
    for (int attempt = 0; attempt < kFlockReopenLimit; ++attempt)
    {
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) == 0 && !S_ISREG(entry.st_mode))
        {
            problem = notAFile(entry.st_mode);
            closeFile();
            return false;
        }
        int opened = openFlockDescriptor(path, O_RDWR, 0);
        int error = errno;
        if (opened < 0 && error == ENOENT)
        {
            opened = openFlockDescriptor(path, O_RDWR | O_CREAT | O_EXCL, 0666);
            error = errno;
            if (opened < 0 && error == EEXIST)
                continue;
            if (opened < 0)
            {
                problem = withReason("cannot be made", error);
                closeFile();
                return false;
            }
        }
        const bool openedWritable = opened >= 0;
        std::string readOnlyBecause;
        if (!openedWritable && (error == EACCES || error == EPERM || error == EROFS))
        {
            readOnlyBecause = withReason("cannot be written", error);
            // The read-only descriptor in hand serves on while the file cannot be written.
            if (descriptor >= 0)
            {
                problem = readOnlyBecause;
                return true;
            }
            opened = openFlockDescriptor(path, O_RDONLY, 0);
            error = errno;
        }
        if (opened < 0)
        {
            problem = error == ELOOP ? notAFile(S_IFLNK) : withReason("cannot be opened", error);
            closeFile();
            return false;
        }
        struct stat file {};
        if (::fstat(opened, &file) != 0 || !S_ISREG(file.st_mode))
        {
            problem = notAFile(file.st_mode);
            closeFlockDescriptor(opened);
            closeFile();
            return false;
        }
        // A file of this account that it could not write may have been given the permission: it
        // is opened again, once, for writing.
        shareFileLikeFolder(opened, path, file);
        if (!openedWritable && !reopenedForWriting && file.st_uid == ::geteuid() && (file.st_mode & S_IWUSR) != 0)
        {
            reopenedForWriting = true;
            closeFlockDescriptor(opened);
            continue;
        }
        closeFile();
        descriptor = opened;
        openedBy = ::getpid();
        writable = openedWritable;
        problem = readOnlyBecause;
        return true;
    }
    problem = "keeps being replaced";
    closeFile();
    return false;
}

bool FlockFile::isStillAtPath() const
{
    struct stat atPath {};
    struct stat held {};
    return ::lstat(path.c_str(), &atPath) == 0 && ::fstat(descriptor, &held) == 0 && atPath.st_dev == held.st_dev
           && atPath.st_ino == held.st_ino;
}

FlockFile::Outcome FlockFile::lock(int waitMs)
{
    if (isLocked())
        return Outcome::locked;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0);
    for (int attempt = 0; attempt < kFlockReopenLimit; ++attempt)
    {
        if (!openFile())
            return Outcome::unavailable;
        bool replaced = false;
        while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error != EWOULDBLOCK)
            {
                problem = withReason("cannot be locked", error);
                closeFile();
                return Outcome::unavailable;
            }
            // A file deleted or replaced meanwhile is no longer the one the others lock.
            replaced = !isStillAtPath();
            if (replaced)
                break;
            if (std::chrono::steady_clock::now() >= deadline)
                return Outcome::busy;
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
        }
        if (!replaced && isStillAtPath())
        {
            locked = true;
            struct stat file {};
            shared = writable && shareFileLikeFolder(descriptor, path, file);
            if (writable)
                problem = shared ? std::string() : "cannot be written by every account that can write its folder";
            return Outcome::locked;
        }
        if (!replaced)
            ::flock(descriptor, LOCK_UN);
        closeFile();
    }
    problem = "keeps being replaced";
    return Outcome::unavailable;
}

void FlockFile::unlock()
{
    if (!isLocked())
    {
        locked = false;
        return;
    }
    ::flock(descriptor, LOCK_UN);
    locked = false;
}
