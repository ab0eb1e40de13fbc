/*
 * Defines rename, renameat2 and mkdir in the program itself, so that calls to them can be made to
 * fail on demand. Each wrapper asks the active object through failsNow, then either returns -1
 * with EIO or passes the call on. With no object alive, calls go straight through.
 */
#include "tests/support/FileCallFailures.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>

namespace
{

std::atomic<FileCallFailures*> active {nullptr};

bool failsNow(const char* path)
{
    FileCallFailures* failures = active.load();
    return failures != nullptr && failures->take(path);
}

template <typename Function>
Function nextDefinition(const char* name)
{
    // RTLD_NEXT looks past this program's own definition; a plain call by name would come back to
    // the wrapper and recurse without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

FileCallFailures::FileCallFailures(std::string pathPart, std::function<bool(int)> fails)
    : FileCallFailures(std::move(pathPart), [fails = std::move(fails)](int count, const char*) { return fails(count); })
{
}

FileCallFailures::FileCallFailures(std::string pathPart, std::function<bool(int, const char*)> fails)
    : pathPart(std::move(pathPart)), fails(std::move(fails))
{
    active.store(this);
}

FileCallFailures::~FileCallFailures()
{
    active.store(nullptr);
}

bool FileCallFailures::take(const char* path)
{
    if (path == nullptr || std::strstr(path, pathPart.c_str()) == nullptr)
        return false;
    // The count goes up before fails is asked, whatever it answers. With a fails that accepts only
    // 2, the first matching call goes through, the second gets EIO and the third goes through
    // again.
    if (!fails(++count, path))
        return false;
    ++failures;
    return true;
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    using Rename = int (*)(const char*, const char*);
    static const Rename next = nextDefinition<Rename>("rename");
    if (failsNow(from))
    {
        errno = EIO;
        return -1;
    }
    return next(from, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept
{
    using Rename = int (*)(int, const char*, int, const char*, unsigned);
    static const Rename next = nextDefinition<Rename>("renameat2");
    // Only the source path is matched; a pathPart found just in the target is not counted.
    if (failsNow(from))
    {
        errno = EIO;
        return -1;
    }
    return next(fromFolder, from, toFolder, to, flags);
}

extern "C" int mkdir(const char* path, mode_t mode) noexcept
{
    using MakeFolder = int (*)(const char*, mode_t);
    static const MakeFolder next = nextDefinition<MakeFolder>("mkdir");
    if (failsNow(path))
    {
        errno = EIO;
        return -1;
    }
    return next(path, mode);
}
