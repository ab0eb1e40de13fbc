#include "presets/EntryMark.h"

#include "presets/CJuceFileIO.h"
#include "presets/DiskCalls.h"
#include "presets/FolderTree.h"
#include "presets/RegularFileInputStream.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace
{

constexpr std::uint64_t kAdoptedBit = std::uint64_t {1} << 63;
constexpr std::size_t kTextSize = 16;
// Marks written in one adoption past which their file system is synced in one wait, where it
// honours that, rather than file by file.
constexpr std::size_t kMarksSyncedOneByOne = 16;

// A step of splitmix64: a well mixed number of 64 bits for each number counted.
std::uint64_t mixed(std::uint64_t value)
{
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// Random for each process, so that two processes never count through the same marks.
std::uint64_t processSeed()
{
    std::uint64_t seed = 0;
    try
    {
        std::random_device device;
        seed = (std::uint64_t)device() << 32 ^ device();
    }
    catch (const std::exception&)
    {
    }
    const auto now = (std::uint64_t)std::chrono::steady_clock::now().time_since_epoch().count();
    const auto wall = (std::uint64_t)std::chrono::system_clock::now().time_since_epoch().count();
    return seed ^ mixed(now) ^ mixed(wall ^ (std::uint64_t)::getpid() << 40);
}

// A new random number with bit 63 clear and the bits a host project carries not all zero.
std::uint64_t newNumber()
{
    static const std::uint64_t seed = processSeed();
    static std::atomic<std::uint64_t> counted {0};
    for (;;)
    {
        const std::uint64_t number = mixed(seed ^ mixed(counted.fetch_add(1))) & ~kAdoptedBit;
        if ((number & EntryMark::kCarriedMask) != 0)
            return number;
    }
}

void logMarkLine(const std::string& line)
{
    juce::Logger::writeToLog(juce::String::fromUTF8(line.c_str()));
}

std::string markPath(const std::string& folder)
{
    return CJuceFileIO::resolvePath(folder.c_str()) + "/" + FolderTree::kEntryMarkFile;
}

// One mark being adopted: its folder, the hidden file it is written to, and the mark.
struct Adoption
{
    std::string folder;
    std::string hidden;
    std::uint64_t mark = EntryMark::kNone;
    bool written = false;
};

std::string absoluteFolder(const Adoption& adoption)
{
    return CJuceFileIO::resolvePath(adoption.folder.c_str());
}

// Writes the mark's hidden file, synced when it is synced on its own; a file that could not be
// written whole goes again, with errno telling why.
bool writeHidden(Adoption& adoption, bool syncOnItsOwn)
{
    static std::atomic<unsigned> serial {0};
    adoption.hidden = absoluteFolder(adoption) + "/." + FolderTree::kEntryMarkFile + "." + std::to_string(::getpid())
                      + "." + std::to_string(serial.fetch_add(1)) + ".tmp";
    const int descriptor = ::open(adoption.hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    const std::string text = EntryMark::text(adoption.mark);
    bool written = DiskCalls::writeAll(descriptor, text.data(), text.size())
                   && (!syncOnItsOwn || DiskCalls::get().syncFile(descriptor) == 0);
    int error = errno;
    if (::close(descriptor) != 0 && written)
    {
        written = false;
        error = errno;
    }
    if (!written)
    {
        ::unlink(adoption.hidden.c_str());
        errno = error;
    }
    return written;
}

// Syncs the hidden files written one by one, for a file system that does not honour one wait for
// all of them; a mark whose file cannot be synced is dropped. Answers how many were dropped.
int syncEach(std::vector<Adoption>& adoptions)
{
    int dropped = 0;
    for (Adoption& adoption : adoptions)
    {
        if (!adoption.written)
            continue;
        const int descriptor = ::open(adoption.hidden.c_str(), O_RDONLY | O_CLOEXEC);
        const bool synced = descriptor >= 0 && DiskCalls::get().syncFile(descriptor) == 0;
        if (descriptor >= 0)
            ::close(descriptor);
        if (synced)
            continue;
        logMarkLine("Cannot sync the mark of the library entry in " + adoption.folder + "; it stays without one");
        ::unlink(adoption.hidden.c_str());
        adoption.written = false;
        ++dropped;
    }
    return dropped;
}

// Syncs the folders that took a mark, so that the renames outlast a power cut. The renames are
// the change: a folder that cannot be synced is logged, and its mark stands.
void syncFolders(const std::vector<Adoption>& adoptions, const std::vector<std::uint64_t>& marks, bool oneWait)
{
    if (oneWait && DiskCalls::get().syncFileSystem(absoluteFolder(adoptions.front()).c_str()) == 0)
        return;
    for (std::size_t i = 0; i < adoptions.size(); ++i)
        if (marks[i] != EntryMark::kNone && DiskCalls::get().syncFolder(absoluteFolder(adoptions[i]).c_str()) != 0)
            logMarkLine("Cannot sync the library folder " + adoptions[i].folder + " after its entry took a mark ("
                        + std::strerror(errno) + ")");
}

} // namespace

std::uint64_t EntryMark::make()
{
    return newNumber();
}

std::uint64_t EntryMark::makeAdopted()
{
    return newNumber() | kAdoptedBit;
}

bool EntryMark::isAdopted(std::uint64_t mark)
{
    return (mark & kAdoptedBit) != 0;
}

bool EntryMark::continues(std::uint64_t before, std::uint64_t now)
{
    return now == before || (before == kNone && isAdopted(now));
}

std::string EntryMark::text(std::uint64_t mark)
{
    char digits[kTextSize + 1] {};
    std::snprintf(digits, sizeof digits, "%016llx", (unsigned long long)mark);
    return digits;
}

std::uint64_t EntryMark::parse(std::string_view bytes)
{
    if (bytes.size() != kTextSize)
        return kNone;
    std::uint64_t mark = 0;
    for (const char digit : bytes)
    {
        const int value = digit >= '0' && digit <= '9'   ? digit - '0'
                          : digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                                                         : -1;
        if (value < 0)
            return kNone;
        mark = mark << 4 | (std::uint64_t)value;
    }
    return mark;
}

std::uint64_t EntryMark::read(const std::string& folder)
{
    std::string bytes;
    if (RegularFileInputStream::readWhole(markPath(folder), kTextSize, bytes) != RegularFileInputStream::Check::opened)
        return kNone;
    return parse(bytes);
}

std::vector<std::uint64_t> EntryMark::adopt(const std::vector<std::string>& folders)
{
    std::vector<std::uint64_t> marks(folders.size(), kNone);
    if (folders.empty())
        return marks;
    std::vector<Adoption> adoptions(folders.size());
    const bool oneWait = folders.size() > kMarksSyncedOneByOne;
    int failed = 0;
    for (std::size_t i = 0; i < folders.size(); ++i)
    {
        adoptions[i].folder = folders[i];
        adoptions[i].mark = makeAdopted();
        adoptions[i].written = writeHidden(adoptions[i], !oneWait);
        if (adoptions[i].written)
            continue;
        logMarkLine("Cannot write a mark for the library entry in " + folders[i] + " (" + std::strerror(errno)
                    + "); it stays without one");
        ++failed;
    }
    // The marks reach the disk before any of them takes its place.
    if (oneWait && DiskCalls::get().syncFileSystem(absoluteFolder(adoptions.front()).c_str()) != 0)
        failed += syncEach(adoptions);

    for (std::size_t i = 0; i < adoptions.size(); ++i)
    {
        if (!adoptions[i].written)
            continue;
        if (DiskCalls::get().renameNoReplace(adoptions[i].hidden.c_str(), markPath(folders[i]).c_str()) == 0)
        {
            marks[i] = adoptions[i].mark;
            continue;
        }
        ::unlink(adoptions[i].hidden.c_str());
        // A mark that is there already stays the entry's.
        marks[i] = read(folders[i]);
        if (marks[i] != kNone)
            continue;
        logMarkLine("Cannot put the mark of the library entry in " + folders[i] + " in place; it stays without one");
        ++failed;
    }
    syncFolders(adoptions, marks, oneWait);
    logMarkLine("Gave " + std::to_string((int)folders.size() - failed)
                + " entries of the library, made without a mark, a mark of their own"
                + (failed > 0 ? "; " + std::to_string(failed) + " stay without one" : std::string()));
    return marks;
}
