/*
 * Guards the library with a file lock between processes, counts nested holds within one, and keeps
 * a change count in the file's first eight bytes. readCount and advanceCount belong between
 * acquire and release, and answer none without a hold. A file that cannot be locked still gives a
 * hold, but no count.
 */
#include "presets/LibraryFileLock.h"

#include "presets/FileSystemNames.h"

#include <juce_core/juce_core.h>

#include <random>
#include <unistd.h>

namespace
{

constexpr int kCountBytes = 8;

void logLockFileLine(const juce::String& line)
{
    juce::Logger::writeToLog(line);
}

// The count as the file keeps it, little-endian in its first bytes; none when they are not there.
std::optional<std::uint64_t> readStoredCount(int descriptor)
{
    unsigned char bytes[kCountBytes] = {};
    if (::pread(descriptor, bytes, sizeof(bytes), 0) != static_cast<ssize_t>(sizeof(bytes)))
        return std::nullopt;
    std::uint64_t count = 0;
    // Goes from the highest byte down: the bytes 2, 1 and six zeros give 1 * 256 + 2 = 258.
    for (int i = kCountBytes - 1; i >= 0; --i)
        count = (count << 8) | bytes[i];
    return count;
}

bool storeCount(int descriptor, std::uint64_t count)
{
    unsigned char bytes[kCountBytes];
    for (unsigned char& byte : bytes)
    {
        byte = static_cast<unsigned char>(count & 0xFF);
        count >>= 8;
    }
    return ::pwrite(descriptor, bytes, sizeof(bytes), 0) == static_cast<ssize_t>(sizeof(bytes));
}

std::uint64_t randomCount()
{
    std::random_device source;
    // Each call yields 32 bits, so two calls fill the 64.
    return (static_cast<std::uint64_t>(source()) << 32) ^ source();
}

} // namespace

LibraryFileLock::LibraryFileLock(std::string path) : file(std::move(path))
{
}

bool LibraryFileLock::isHeld() const
{
    // A forked child inherits depth and heldBy, but its own process number differs from heldBy.
    return depth > 0 && heldBy == ::getpid();
}

int LibraryFileLock::getDepth() const
{
    return isHeld() ? depth : 0;
}

bool LibraryFileLock::acquire(int waitMs)
{
    if (isHeld())
    {
        // A nested hold neither waits nor touches the file.
        ++depth;
        return true;
    }
    const FlockFile::Outcome outcome = file.lock(waitMs);
    if (outcome == FlockFile::Outcome::busy)
        return false;
    // Every outcome but busy grants the hold; this records whether there is a file lock to give
    // back.
    locked = outcome == FlockFile::Outcome::locked;
    heldBy = ::getpid();
    // Set rather than incremented, since a forked child may carry its parent's depth.
    depth = 1;
    logWhyCountIsOff();
    return true;
}

void LibraryFileLock::release()
{
    // Without a hold the test stops before the decrement, so depth cannot go negative. From depth
    // 2, the first release leaves 1 and keeps the file locked; the second unlocks it.
    if (!isHeld() || --depth > 0)
        return;
    if (locked)
        file.unlock();
    locked = false;
}

bool LibraryFileLock::keepsCount() const
{
    return isHeld() && locked && file.isWritable() && file.isSharedLikeItsFolder();
}

void LibraryFileLock::logWhyCountIsOff()
{
    // keepsCount needs the hold, so this runs only after heldBy and depth are set.
    if (countOffLogged || keepsCount())
        return;
    countOffLogged = true;
    const juce::String what = "The library's lock file " + FileSystemNames::printablePath(file.getPath()) + " "
                              + juce::String::fromUTF8(file.getProblem().c_str());
    if (!locked)
        logLockFileLine(what + ": the library is changed without this lock file, and read again from its folders "
                               "before each change");
    else
        logLockFileLine(what + ": its change count cannot tell every process of the others' changes, so the library "
                               "is read again from its folders before each change");
}

std::optional<std::uint64_t> LibraryFileLock::readCount()
{
    if (!keepsCount())
        return std::nullopt;
    const std::optional<std::uint64_t> count = readStoredCount(file.getDescriptor());
    if (count)
        return count;
    // A file made anew holds no count yet.
    const std::uint64_t start = randomCount();
    if (!storeCount(file.getDescriptor(), start))
        return std::nullopt;
    return start;
}

std::optional<std::uint64_t> LibraryFileLock::advanceCount()
{
    // Asks less than keepsCount: the count also moves on in a file not shared like its folder, for
    // the processes that can read it.
    if (!isHeld() || !locked || !file.isWritable())
        return std::nullopt;
    // The count only has to differ from every count a living process read: it is never synced,
    // since a power cut ends every process with it.
    const std::uint64_t next = readStoredCount(file.getDescriptor()).value_or(randomCount()) + 1;
    if (!storeCount(file.getDescriptor(), next))
        logLockFileLine("Cannot write the library's change count into "
                        + FileSystemNames::printablePath(file.getPath())
                        + "; other processes may not hear of this change");
    // Goes through readCount so that the answer is none wherever the count is not to be relied on.
    return readCount();
}
