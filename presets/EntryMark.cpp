#include "presets/EntryMark.h"

#include "presets/CJuceFileIO.h"
#include "presets/DiskCalls.h"
#include "presets/FolderTree.h"
#include "presets/HiddenName.h"
#include "presets/RegularFileInputStream.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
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

// The hidden files a mark is written to before it takes its place: ".EntryMark.<process>.<n>.tmp".
std::string hiddenMarkPrefix()
{
    return std::string(".") + FolderTree::kEntryMarkFile + ".";
}
constexpr const char* kHiddenMarkSuffix = ".tmp";
// Names tried for a mark's hidden file before it gives up: an earlier process of this process's
// number may have left files under the first ones.
constexpr int kMarkFileTries = 64;

// One mark being adopted: its folder, the hidden file it is written to, the mark, and whether
// the file holds it, written (and, once renamed, in place).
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

// What one adoption did beside the marks it gave, said in one line of the log however many entries
// it met: a library whose marks cannot be written (read-only, or holding files at their name that
// are no marks) meets the same entries at every read under its locks.
class AdoptionReport
{
public:
    void refuse(const std::string& why) { count(refused, firstRefusal, why); }
    void unsynced(const std::string& why) { count(unsyncedFolders, firstUnsynced, why); }
    void putOff() { ++putOffEntries; }
    void removed(int files) { removedFiles += files; }

    std::string line(int given) const
    {
        std::string text =
            "Gave " + std::to_string(given) + " entries of the library, made without a mark, a mark of their own";
        if (refused > 0)
            text += "; " + std::to_string(refused) + " stay without one (the first: " + firstRefusal + ")";
        if (putOffEntries > 0)
            text += "; " + std::to_string(putOffEntries)
                    + " stay without one while the process that began to write their marks runs";
        if (unsyncedFolders > 0)
            text += "; the folders of " + std::to_string(unsyncedFolders)
                    + " cannot be synced after they took it, their marks stand (the first: " + firstUnsynced + ")";
        if (removedFiles > 0)
            text += "; removed " + std::to_string(removedFiles)
                    + " hidden mark files that processes which ended in the middle of giving marks left behind";
        return text;
    }

private:
    static void count(int& counted, std::string& first, const std::string& why)
    {
        if (counted++ == 0)
            first = why;
    }

    int refused = 0;
    int unsyncedFolders = 0;
    int putOffEntries = 0;
    int removedFiles = 0;
    std::string firstRefusal;
    std::string firstUnsynced;
};

std::string failedStep(const std::string& what, int error)
{
    return what + " (" + std::strerror(error) + ")";
}

// Whether something lies at the name of the folder's mark, which a mark written aside never
// replaces: a file that is no mark, say.
bool holdsSomethingAtTheMark(const std::string& folder)
{
    struct stat status {};
    return ::lstat(markPath(folder).c_str(), &status) == 0;
}

// Writes the mark's hidden file, synced when it is synced on its own; a file that could not be
// written whole goes again, with errno telling why.
bool writeHidden(Adoption& adoption, bool syncOnItsOwn)
{
    int descriptor = -1;
    for (int tries = 0; tries < kMarkFileTries && descriptor < 0; ++tries)
    {
        adoption.hidden = absoluteFolder(adoption) + "/" + HiddenName::make(hiddenMarkPrefix(), kHiddenMarkSuffix);
        descriptor = ::open(adoption.hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno != EEXIST)
            break;
    }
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

// Removes the hidden mark files in the adoption's folder but its own that a process which ended
// left behind, and those of an earlier process of this one's number: a process gives marks only
// while it holds the library, one adoption at a time, so none of its other files is in use.
// Answers whether a file of another process that runs is there: that process may be giving the
// entry its mark, and the file is left to it.
bool clearLeftovers(const Adoption& adoption, AdoptionReport& report)
{
    const std::filesystem::path folder = absoluteFolder(adoption);
    const std::string own = std::filesystem::path(adoption.hidden).filename().string();
    std::vector<std::string> left;
    bool othersRun = false;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
    {
        const std::string name = entry->path().filename().string();
        const pid_t maker = HiddenName::makerOf(name, hiddenMarkPrefix(), kHiddenMarkSuffix);
        if (maker <= 0 || name == own)
            continue;
        if (maker != ::getpid() && HiddenName::runs(maker))
            othersRun = true;
        else
            left.push_back(name);
    }
    int removed = 0;
    for (const std::string& name : left)
        removed += ::unlink((folder / name).c_str()) == 0 ? 1 : 0;
    report.removed(removed);
    return othersRun;
}

// Syncs the hidden files written one by one, for a file system that does not honour one wait for
// all of them; a mark whose file cannot be synced is dropped.
void syncEach(std::vector<Adoption>& adoptions, AdoptionReport& report)
{
    for (Adoption& adoption : adoptions)
    {
        if (!adoption.written)
            continue;
        const int descriptor = ::open(adoption.hidden.c_str(), O_RDONLY | O_CLOEXEC);
        const bool synced = descriptor >= 0 && DiskCalls::get().syncFile(descriptor) == 0;
        const int error = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        if (synced)
            continue;
        report.refuse(failedStep("cannot sync the mark written for " + adoption.folder, error));
        ::unlink(adoption.hidden.c_str());
        adoption.written = false;
    }
}

// Syncs the folders whose mark took its place, so that the renames outlast a power cut. The
// renames are the change: a folder that cannot be synced is reported, and its mark stands.
void syncFolders(const std::vector<Adoption>& adoptions, bool oneWait, AdoptionReport& report)
{
    if (oneWait && DiskCalls::get().syncFileSystem(absoluteFolder(adoptions.front()).c_str()) == 0)
        return;
    for (const Adoption& adoption : adoptions)
        if (adoption.written && DiskCalls::get().syncFolder(absoluteFolder(adoption).c_str()) != 0)
            report.unsynced(failedStep(adoption.folder, errno));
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
    AdoptionReport report;
    for (std::size_t i = 0; i < folders.size(); ++i)
    {
        Adoption& adoption = adoptions[i];
        adoption.folder = folders[i];
        adoption.mark = makeAdopted();
        // A mark that is there already stays the entry's.
        if (holdsSomethingAtTheMark(adoption.folder))
        {
            marks[i] = read(adoption.folder);
            if (marks[i] == kNone)
                report.refuse("the file " + std::string(FolderTree::kEntryMarkFile) + " in " + adoption.folder
                              + " is no mark, and is left as it is");
            continue;
        }
        if (!writeHidden(adoption, !oneWait))
        {
            report.refuse(failedStep("cannot write a mark in " + adoption.folder, errno));
            continue;
        }
        adoption.written = true;
        if (!clearLeftovers(adoption, report))
            continue;
        ::unlink(adoption.hidden.c_str());
        adoption.written = false;
        report.putOff();
    }
    // Where nothing could be written (a read-only library), nothing waits for the disk.
    if (std::none_of(adoptions.begin(), adoptions.end(), [](const Adoption& adoption) { return adoption.written; }))
    {
        logMarkLine(report.line(0));
        return marks;
    }
    // The marks reach the disk before any of them takes its place.
    if (oneWait && DiskCalls::get().syncFileSystem(absoluteFolder(adoptions.front()).c_str()) != 0)
        syncEach(adoptions, report);

    int given = 0;
    for (std::size_t i = 0; i < adoptions.size(); ++i)
    {
        if (!adoptions[i].written)
            continue;
        if (DiskCalls::get().renameNoReplace(adoptions[i].hidden.c_str(), markPath(folders[i]).c_str()) == 0)
        {
            marks[i] = adoptions[i].mark;
            ++given;
            continue;
        }
        const int error = errno;
        ::unlink(adoptions[i].hidden.c_str());
        adoptions[i].written = false;
        // A mark that came meanwhile stays the entry's.
        marks[i] = read(folders[i]);
        if (marks[i] == kNone)
            report.refuse(failedStep("cannot put the mark written for " + folders[i] + " in place", error));
    }
    syncFolders(adoptions, oneWait, report);
    logMarkLine(report.line(given));
    return marks;
}
