/*
 * Reads a file as a stream only if it is a regular file no larger than a given limit, and records
 * the outcome in a check value. The constructor tests the path, opens it and tests the opened
 * descriptor; later calls work only while the check still says opened. A read can withdraw that
 * state, on an error or when the file turns out to have grown past the limit, so callers must look
 * at the check after reading too.
 */
#include "presets/RegularFileInputStream.h"

#include "presets/FileSystemNames.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::size_t kWholeReadPiece = 65536;

RegularFileInputStream::Check checkOf(const struct stat& info, std::uint64_t maxSize)
{
    // The type is tested first because the size is only meaningful for a regular file here.
    if (!S_ISREG(info.st_mode))
        return RegularFileInputStream::Check::notRegularFile;
    if (static_cast<std::uint64_t>(info.st_size) > maxSize)
        return RegularFileInputStream::Check::tooLarge;
    return RegularFileInputStream::Check::opened;
}

RegularFileInputStream::Check checkOfError(int error)
{
    // ENOTDIR means that a parent in the path is no directory, so the file cannot exist; other
    // errors, such as denied access, count as unreadable.
    return error == ENOENT || error == ENOTDIR ? RegularFileInputStream::Check::missing
                                               : RegularFileInputStream::Check::unreadable;
}

} // namespace

RegularFileInputStream::RegularFileInputStream(const std::string& path, std::uint64_t maxSize) : maxSize(maxSize)
{
    // Looked at first, so that no device is opened at all; the entry may change before the open,
    // so the opened file is looked at again, and the open does not wait meanwhile.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
    {
        check = checkOfError(errno);
        return;
    }
    if ((check = checkOf(info, maxSize)) != Check::opened)
        return;
    descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
    {
        check = checkOfError(errno);
        return;
    }
    if (::fstat(descriptor, &info) != 0)
        check = Check::unreadable;
    else
        check = checkOf(info, maxSize);
    if (check != Check::opened)
    {
        ::close(descriptor);
        // Keeps the destructor from closing the same descriptor number again.
        descriptor = -1;
    }
}

RegularFileInputStream::~RegularFileInputStream()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

// Asks the system on each call, so growth shows at once; a failure gives 0, which makes
// isExhausted true.
std::uint64_t RegularFileInputStream::currentSize() const
{
    struct stat info {};
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0)
        return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

juce::int64 RegularFileInputStream::getTotalLength()
{
    return static_cast<juce::int64>(std::min(currentSize(), maxSize));
}

bool RegularFileInputStream::isExhausted()
{
    return check != Check::opened || position >= std::min(currentSize(), maxSize);
}

int RegularFileInputStream::read(void* destination, int maxBytesToRead)
{
    if (check != Check::opened || maxBytesToRead <= 0)
        return 0;
    if (position >= maxSize)
    {
        // Reaching the limit is fine for a file of exactly that size; only a larger one turns the
        // check to tooLarge.
        if (currentSize() > maxSize)
            check = Check::tooLarge;
        return 0;
    }
    // maxBytesToRead is positive by now, so its conversion to unsigned keeps the value.
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(maxBytesToRead, maxSize - position));
    ssize_t count = 0;
    // A signal can interrupt the call before any byte arrives, which is no error, so it is
    // repeated.
    do
        count = ::read(descriptor, destination, wanted);
    while (count < 0 && errno == EINTR);
    if (count < 0)
    {
        check = Check::unreadable;
        return 0;
    }
    position += static_cast<std::uint64_t>(count);
    return static_cast<int>(count);
}

juce::int64 RegularFileInputStream::getPosition()
{
    return static_cast<juce::int64>(position);
}

bool RegularFileInputStream::setPosition(juce::int64 newPosition)
{
    if (check != Check::opened || newPosition < 0)
        return false;
    if (::lseek(descriptor, static_cast<off_t>(newPosition), SEEK_SET) < 0)
        return false;
    position = static_cast<std::uint64_t>(newPosition);
    return true;
}

RegularFileInputStream::Check RegularFileInputStream::readWhole(const std::string& path, std::uint64_t maxSize,
                                                                std::string& bytes)
{
    bytes.clear();
    RegularFileInputStream in(path, maxSize);
    // With a limit of 100000 bytes the reads give 65536, then 34464, then 0.
    std::string piece(kWholeReadPiece, '\0');
    // The read that ends the loop, at the limit, tells a file that grew past it.
    for (int count = 0; in.openedOk() && (count = in.read(piece.data(), static_cast<int>(piece.size()))) > 0;)
        bytes.append(piece.data(), static_cast<std::size_t>(count));
    // Callers get the whole file or nothing, never the part read before a failure.
    if (!in.openedOk())
        bytes.clear();
    return in.getCheck();
}

juce::String RegularFileInputStream::reasonOf(Check check, std::uint64_t maxSize)
{
    switch (check)
    {
    case Check::notRegularFile:
        return "not a regular file";
    case Check::tooLarge:
        return "larger than " + juce::String(static_cast<juce::int64>(maxSize)) + " bytes";
    case Check::unreadable:
        return "cannot be read";
    case Check::opened:
    case Check::missing:
        break;
    }
    return {};
}

void RegularFileInputStream::logSkipped(const char* what, const std::string& path, Check check, std::uint64_t maxSize)
{
    // A missing file is passed over without a log entry.
    if (check == Check::opened || check == Check::missing)
        return;
    juce::Logger::writeToLog("Skipped " + juce::String(what) + " (" + reasonOf(check, maxSize)
                             + "); it is left as it is: " + FileSystemNames::printablePath(path));
}
