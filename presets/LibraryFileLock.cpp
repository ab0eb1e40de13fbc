#include "presets/LibraryFileLock.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace
{

void logLockFileLine(const std::string& line)
{
    juce::Logger::writeToLog(juce::String::fromUTF8(line.c_str()));
}

} // namespace

LibraryFileLock::LibraryFileLock(std::string path) : path(std::move(path))
{
}

LibraryFileLock::~LibraryFileLock()
{
    if (descriptor >= 0 && openedBy == ::getpid())
        ::close(descriptor);
}

bool LibraryFileLock::openFile()
{
    if (descriptor >= 0 && openedBy == ::getpid())
        return true;
    // The descriptor a child inherited stays open for its parent's sake; the child takes its own.
    descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    openedBy = ::getpid();
    if (descriptor < 0 && !failureLogged)
    {
        failureLogged = true;
        logLockFileLine("Cannot open the library's lock file " + path + " (" + std::strerror(errno)
                + "); the library is changed without it");
    }
    return descriptor >= 0;
}

bool LibraryFileLock::acquire(int waitMs)
{
    if (depth > 0)
    {
        ++depth;
        return true;
    }
    locked = false;
    if (openFile())
    {
        bool failed = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error != EWOULDBLOCK)
            {
                if (!failureLogged)
                {
                    failureLogged = true;
                    logLockFileLine("Cannot lock the library's lock file " + path + " (" + std::strerror(error)
                            + "); the library is changed without it");
                }
                failed = true;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
        }
        locked = !failed;
    }
    depth = 1;
    return true;
}

void LibraryFileLock::release()
{
    if (depth == 0 || --depth > 0)
        return;
    if (locked)
        ::flock(descriptor, LOCK_UN);
    locked = false;
}

std::uint64_t LibraryFileLock::readCount()
{
    unsigned char bytes[8] = {};
    if (!locked || ::pread(descriptor, bytes, sizeof(bytes), 0) != static_cast<ssize_t>(sizeof(bytes)))
        return 0;
    std::uint64_t count = 0;
    for (int i = 7; i >= 0; --i)
        count = (count << 8) | bytes[i];
    return count;
}

std::uint64_t LibraryFileLock::advanceCount()
{
    if (!locked)
        return 0;
    // The count only has to differ from every count a living process read: it is never synced,
    // since a power cut ends every process with it.
    std::uint64_t count = readCount() + 1;
    unsigned char bytes[8];
    for (unsigned char& byte : bytes)
    {
        byte = static_cast<unsigned char>(count & 0xFF);
        count >>= 8;
    }
    if (::pwrite(descriptor, bytes, sizeof(bytes), 0) != static_cast<ssize_t>(sizeof(bytes)))
        logLockFileLine("Cannot write the library's change count into " + path
                + "; other processes may not hear of this change");
    return readCount();
}
