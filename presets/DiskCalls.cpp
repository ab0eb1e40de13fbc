/*
 * Carries out the steps that bring a written file to the disk, through an object that can be
 * swapped. writeAll goes through get(), so an installed object receives its writes, while the
 * virtual methods here call the system directly. Where a descriptor is opened here, errno is kept
 * across its close so that the caller reads the sync's own error.
 */
#include "presets/DiskCalls.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{

DiskCalls* installedCalls = nullptr;

// The first kernel whose syncfs reports a file that could not be written back: 5.8.
constexpr unsigned kFirstReportingMajor = 5;
constexpr unsigned kFirstReportingMinor = 8;

} // namespace

ssize_t DiskCalls::write(int descriptor, const void* data, std::size_t size)
{
    return ::write(descriptor, data, size);
}

bool DiskCalls::writeAll(int descriptor, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    // Size 0 succeeds without a call. If 4 of 10 bytes are taken, the next round offers the other
    // 6 from bytes + 4.
    while (size > 0)
    {
        const ssize_t count = get().write(descriptor, bytes, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
        {
            // A count of 0 sets no errno, and trying again might never end.
            if (count == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

int DiskCalls::syncFile(int descriptor)
{
    return ::fsync(descriptor);
}

int DiskCalls::rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

int DiskCalls::renameNoReplace(const char* from, const char* to)
{
    const int renamed = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    // Only these two errors can mean that the flag or the call is unsupported; EEXIST, for one, is
    // returned as the answer.
    if (renamed == 0 || (errno != EINVAL && errno != ENOSYS))
        return renamed;
    // A file system without the flag: the target is looked at first. The library's changes run
    // one at a time, so nothing of ours takes the name in between.
    struct stat target {};
    // lstat does not follow links, so a dangling link also counts as a taken name.
    if (::lstat(to, &target) == 0)
    {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
}

int DiskCalls::syncFolder(const char* folder)
{
    const int descriptor = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    int synced = ::fsync(descriptor);
    // Some file systems cannot sync a folder, and keep its entries by other means.
    if (synced != 0 && errno == EINVAL)
        synced = 0;
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return synced;
}

int DiskCalls::syncFileSystem(const char* path)
{
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    struct statfs fileSystem {};
    struct utsname system {};
    // Asked of the open descriptor, so the check and the sync concern the same file system.
    if (::fstatfs(descriptor, &fileSystem) != 0 || ::uname(&system) != 0
        || !honoursFileSystemSync(static_cast<long>(fileSystem.f_type), system.release))
    {
        ::close(descriptor);
        errno = EOPNOTSUPP;
        return -1;
    }
    const int synced = ::syncfs(descriptor);
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return synced;
}

bool DiskCalls::honoursFileSystemSync(long fileSystemType, const char* kernelRelease)
{
    if (fileSystemType == FUSE_SUPER_MAGIC || kernelRelease == nullptr)
        return false;
    unsigned major = 0;
    unsigned minor = 0;
    // Reading stops after the second number, so a suffix such as "-18-amd64" is ignored.
    if (std::sscanf(kernelRelease, "%u.%u", &major, &minor) != 2)
        return false;
    // 6.1 passes by its major number and 5.10 by its minor, compared as 10 against 8; 5.7 fails.
    return major > kFirstReportingMajor || (major == kFirstReportingMajor && minor >= kFirstReportingMinor);
}

DiskCalls& DiskCalls::get()
{
    static DiskCalls systemCalls;
    return installedCalls != nullptr ? *installedCalls : systemCalls;
}

void DiskCalls::install(DiskCalls* calls)
{
    installedCalls = calls;
}
