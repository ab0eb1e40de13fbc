#include "tests/support/FolderListingWatch.h"

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <mutex>

namespace
{

// The watch, changed and used under the lock, so that none goes while a listing looks at it; the
// lock is taken only while there is one.
std::mutex watchLock;
FolderListingWatch* watching = nullptr;
std::atomic<bool> anyWatch {false};
// Set on the thread that runs a watch's seen.
thread_local bool insideSeen = false;

} // namespace

FolderListingWatch::FolderListingWatch(std::string pathPart, std::function<void(const char*)> seen)
    : pathPart(std::move(pathPart)), seen(std::move(seen))
{
    const std::lock_guard<std::mutex> lock(watchLock);
    watching = this;
    anyWatch.store(true);
}

FolderListingWatch::~FolderListingWatch()
{
    const std::lock_guard<std::mutex> lock(watchLock);
    watching = nullptr;
    anyWatch.store(false);
}

void FolderListingWatch::look(const char* path)
{
    if (path == nullptr || std::strstr(path, pathPart.c_str()) == nullptr)
        return;
    insideSeen = true;
    seen(path);
    insideSeen = false;
}

extern "C" DIR* opendir(const char* path)
{
    using OpenFolder = DIR* (*)(const char*);
    static const OpenFolder next = reinterpret_cast<OpenFolder>(dlsym(RTLD_NEXT, "opendir"));
    if (!insideSeen && anyWatch.load())
    {
        const std::lock_guard<std::mutex> lock(watchLock);
        if (watching != nullptr)
            watching->look(path);
    }
    return next(path);
}
