#include "presets/WholeFileWriter.h"

#include "presets/DiskCalls.h"
#include "presets/FileSystemNames.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{

constexpr std::size_t kBufferSize = 32768;
constexpr std::size_t kComparePiece = 4096;
constexpr int kMaxLinkHops = 40;
constexpr int kMaxNameTries = 100;
constexpr std::size_t kMaxFileNameBytes = 255;
constexpr const char* kTemporaryEnd = ".tmp";
// '.', the name, '.', 8 hex digits and the end.
constexpr std::size_t kTemporaryNameExtra = 1 + 1 + 8 + 4;
constexpr mode_t kPermissionBits = 07777;
// A new file is read by anyone and written by its owner only, less what the umask takes away.
constexpr mode_t kNewFileMode = 0644;

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path with the symbolic links at its end followed, a relative link read from its own folder,
// so that the file written is the one the link leads to; 0, or the reason why not.
int followLinks(const std::string& path, std::string& target)
{
    target = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop)
    {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return 0;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length < 0)
            return errno;
        if (length == 0 || static_cast<std::size_t>(length) == link.size())
            return ENAMETOOLONG;
        link.resize(static_cast<std::size_t>(length));
        target = link.front() == '/' ? link : FileSystemNames::folderOf(target) + "/" + link;
    }
    return ELOOP;
}

// The hidden name of a temporary file for the target name; a name too long to fit is cut at the
// start of a UTF-8 sequence.
std::string temporaryName(const std::string& name)
{
    static thread_local std::mt19937 generator {std::random_device {}()};
    std::size_t length = std::min(name.size(), kMaxFileNameBytes - kTemporaryNameExtra);
    while (length > 0 && length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    char digits[9];
    std::snprintf(digits, sizeof(digits), "%08x", static_cast<unsigned>(generator()));
    return "." + name.substr(0, length) + "." + digits + kTemporaryEnd;
}

} // namespace

WholeFileWriter::WholeFileWriter(std::string path, std::uint64_t maxSize)
    : WholeFileWriter(std::move(path), maxSize, maxSize)
{
}

WholeFileWriter::WholeFileWriter(std::string path, std::uint64_t maxReplacedSize, std::uint64_t maxWrittenSize)
    : path(std::move(path)), maxReplacedSize(maxReplacedSize), maxWrittenSize(maxWrittenSize)
{
}

WholeFileWriter::~WholeFileWriter()
{
    abandon();
}

bool WholeFileWriter::open()
{
    if (const int error = followLinks(path, target); error != 0)
        return fail(error);
    struct stat replaced {};
    const bool replacing = ::stat(target.c_str(), &replaced) == 0;
    if (replacing && S_ISDIR(replaced.st_mode))
        return fail(EISDIR);
    if (replacing && !S_ISREG(replaced.st_mode))
        return fail(std::string("Not a regular file"));
    if (replacing && static_cast<std::uint64_t>(replaced.st_size) > maxReplacedSize)
        return fail("Larger than " + std::to_string(maxReplacedSize) + " bytes, so not read");
    if (replacing)
        compared = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const std::string folder = FileSystemNames::folderOf(target);
    const std::string name = nameOf(target);
    for (int tries = 0; descriptor < 0; ++tries)
    {
        temporary = folder + "/" + temporaryName(name);
        descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (descriptor < 0)
        {
            const int error = errno;
            temporary.clear();
            if (error != EEXIST || tries == kMaxNameTries)
                return fail(error);
        }
    }
    if (replacing && ::fchmod(descriptor, replaced.st_mode & kPermissionBits) != 0)
        return fail(errno);
    buffer.reserve(kBufferSize);
    return true;
}

bool WholeFileWriter::write(const void* data, std::size_t size)
{
    if (failed || descriptor < 0)
        return false;
    if (size > maxWrittenSize - written)
    {
        overSizeLimit = true;
        return fail("Larger than " + std::to_string(maxWrittenSize) + " bytes");
    }
    written += size;
    const char* bytes = static_cast<const char*>(data);
    if (buffer.size() + size > kBufferSize && !flush())
        return false;
    if (size >= kBufferSize)
        return writeOut(bytes, size);
    buffer.insert(buffer.end(), bytes, bytes + size);
    return true;
}

bool WholeFileWriter::flush()
{
    if (failed || descriptor < 0)
        return false;
    const bool written = writeOut(buffer.data(), buffer.size());
    buffer.clear();
    return written;
}

// A write may take fewer bytes than it was given (a file system filling up, a size limit); the
// rest is written again until every byte is in or the system refuses.
bool WholeFileWriter::writeOut(const char* data, std::size_t size)
{
    compareWithTarget(data, size);
    return DiskCalls::writeAll(descriptor, data, size) || fail(errno);
}

// The target's next bytes, read alongside the ones written: a difference, or a target that ends
// first, means that the write changes the file.
void WholeFileWriter::compareWithTarget(const char* data, std::size_t size)
{
    char piece[kComparePiece];
    while (compared >= 0 && size > 0)
    {
        const ssize_t count = ::read(compared, piece, std::min(size, sizeof(piece)));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0 || std::memcmp(piece, data, static_cast<std::size_t>(count)) != 0)
        {
            stopComparing();
            return;
        }
        data += count;
        size -= static_cast<std::size_t>(count);
    }
}

// True when the target held every byte written and ends with them.
bool WholeFileWriter::targetUnchanged()
{
    if (compared < 0)
        return false;
    char next = 0;
    ssize_t count = 0;
    do
        count = ::read(compared, &next, 1);
    while (count < 0 && errno == EINTR);
    stopComparing();
    return count == 0;
}

void WholeFileWriter::stopComparing()
{
    if (compared >= 0)
        ::close(compared);
    compared = -1;
}

bool WholeFileWriter::finish()
{
    if (failed)
        return false;
    if (finished)
        return true;
    if (!flush())
        return false;
    finished = true;
    if (targetUnchanged())
    {
        dropTemporary();
        return true;
    }
    // The bytes reach the disk before the name does: a rename that outlasts a power cut the
    // bytes did not would leave an empty or cut file in the target's place.
    if (DiskCalls::get().syncFile(descriptor) != 0)
        return fail(errno);
    // Some file systems report a failed write only when the file is closed.
    const int closed = ::close(descriptor);
    descriptor = -1;
    if (closed != 0)
        return fail(errno);
    return true;
}

bool WholeFileWriter::commit()
{
    if (!finish())
        return false;
    // a target that holds the bytes already stays as it is
    if (temporary.empty())
        return true;
    DiskCalls& disk = DiskCalls::get();
    if (disk.rename(temporary.c_str(), target.c_str()) != 0)
        return fail(errno);
    temporary.clear();
    // The rename is the write: from here on the new file is the one every reader finds, so a
    // folder that cannot be synced is told in the log and the write stands.
    if (disk.syncFolder(FileSystemNames::folderOf(target).c_str()) != 0)
        juce::Logger::writeToLog("Cannot sync the folder after the file took its place ("
                                 + juce::String(std::generic_category().message(errno))
                                 + "); the file is written: " + FileSystemNames::printablePath(path));
    return true;
}

void WholeFileWriter::abandon()
{
    failed = true;
    dropTemporary();
}

void WholeFileWriter::dropTemporary()
{
    buffer.clear();
    stopComparing();
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    if (!temporary.empty())
        ::unlink(temporary.c_str());
    temporary.clear();
}

bool WholeFileWriter::fail(int error)
{
    return fail(std::generic_category().message(error));
}

bool WholeFileWriter::fail(const std::string& reason)
{
    if (!failed)
        juce::Logger::writeToLog("Cannot write the file (" + juce::String(reason)
                                 + "): " + FileSystemNames::printablePath(path));
    abandon();
    return false;
}

bool WholeFileWriter::writeFile(const std::string& path, std::string_view bytes, std::uint64_t maxSize)
{
    WholeFileWriter writer(path, maxSize);
    return writer.open() && writer.write(bytes.data(), bytes.size()) && writer.commit();
}
