#include "presets/FolderChange.h"

#include "presets/CCPFileIO.h"
#include "presets/CJuceFileIO.h"
#include "presets/DiskCalls.h"
#include "presets/FolderTree.h"
#include "presets/HiddenName.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr const char* kNewPrefix = ".new.";
constexpr const char* kGonePrefix = ".gone.";
// Names tried for a hidden folder or a numbered place before the change gives up.
constexpr int kMaxTries = 64;
// A change of more files than this (an import) is synced with its file system in one wait, which
// costs less than a wait per file, where the file system honours that wait; a smaller one syncs
// its own files, without waiting for what others wrote to the disk.
constexpr std::size_t kFilesSyncedOneByOne = 16;

void logLine(const std::string& line)
{
    juce::Logger::writeToLog(juce::String::fromUTF8(line.c_str()));
}

std::string absolute(const std::string& relative)
{
    return CJuceFileIO::resolvePath(relative.c_str());
}

std::string joined(const std::string& folder, const std::string& name)
{
    return name.empty() ? folder : folder + "/" + name;
}

int syncPath(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    const int synced = DiskCalls::get().syncFile(descriptor);
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return synced;
}

// The process that made a hidden folder, told by its name; 0 for any other name.
pid_t makerOf(const std::string& name)
{
    const pid_t maker = HiddenName::makerOf(name, kNewPrefix);
    return maker != 0 ? maker : HiddenName::makerOf(name, kGonePrefix);
}

} // namespace

FolderChange::FolderChange(std::string parent, char letter) : parent(std::move(parent)), letter(letter) {}

FolderChange::~FolderChange()
{
    if (entered || folders.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(folders.front(), error);
    if (error)
        logLine("Cannot remove the unfinished library folder " + folders.front() + "; a later start removes it");
}

int FolderChange::fail(const std::string& step)
{
    logLine("Cannot " + step + " (" + std::strerror(errno) + ")");
    return CCPFileIO::kFailed;
}

int FolderChange::makeFolder(const std::string& inside)
{
    if (inside.empty())
    {
        const std::string base = absolute(parent);
        // The library's own folder is made with its first bank; an entry's parent is never made
        // again once it has gone.
        std::error_code ignored;
        if (letter == 'P')
            std::filesystem::create_directories(base, ignored);
        for (int tries = 0; tries < kMaxTries && !base.empty(); ++tries)
        {
            const std::string name = HiddenName::make(kNewPrefix);
            if (::mkdir(joined(base, name).c_str(), 0777) == 0)
            {
                hidden = name;
                folders.push_back(joined(base, name));
                return 0;
            }
            if (errno != EEXIST)
                break;
        }
        return fail("make a new folder in the library folder " + parent);
    }
    if (folders.empty())
        return CCPFileIO::kFailed;
    const std::string path = joined(folders.front(), inside);
    if (::mkdir(path.c_str(), 0777) != 0)
        return fail("make the library folder " + path);
    folders.push_back(path);
    return 0;
}

int FolderChange::writeFile(const std::string& inside, std::string_view bytes, std::uint64_t maxSize)
{
    if (folders.empty())
        return CCPFileIO::kFailed;
    const std::string path = joined(folders.front(), inside);
    if (bytes.size() > maxSize)
    {
        logLine("Cannot write the file (larger than its reader takes): " + path);
        return CCPFileIO::kFailed;
    }
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return fail("write the file " + path);
    if (std::find(files.begin(), files.end(), path) == files.end())
        files.push_back(path);
    if (!DiskCalls::writeAll(descriptor, bytes.data(), bytes.size()))
    {
        const int result = fail("write the file " + path);
        ::close(descriptor);
        return result;
    }
    // A file written again once the rest is synced is synced on its own.
    if (synced && DiskCalls::get().syncFile(descriptor) != 0)
    {
        const int result = fail("sync the file " + path);
        ::close(descriptor);
        return result;
    }
    if (::close(descriptor) != 0)
        return fail("write the file " + path);
    return 0;
}

int FolderChange::sync()
{
    if (synced)
        return 0;
    // A file system that does not honour the one wait, or a wait that fails, leaves the files to
    // be synced one by one, which tells which of them did not reach the disk.
    if (files.size() > kFilesSyncedOneByOne && !folders.empty()
        && DiskCalls::get().syncFileSystem(folders.front().c_str()) == 0)
    {
        synced = true;
        return 0;
    }
    for (const std::string& file : files)
        if (syncPath(file) != 0)
            return fail("sync the file " + file);
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        if (DiskCalls::get().syncFolder(folder->c_str()) != 0)
            return fail("sync the library folder " + *folder);
    synced = true;
    return 0;
}

int FolderChange::enter(int first, int& number)
{
    const int placed = place(first, number);
    if (placed == 0)
        syncParent();
    return placed;
}

void FolderChange::syncParent()
{
    if (entered && DiskCalls::get().syncFolder(absolute(parent).c_str()) != 0)
        logLine("Cannot sync the library folder " + parent + " after a new entry entered it (" + std::strerror(errno)
                + ")");
}

int FolderChange::place(int first, int& number)
{
    if (folders.empty() || sync() != 0)
        return CCPFileIO::kFailed;
    const std::string base = absolute(parent);
    // A name past the highest number would enter a folder that no start lists.
    for (int tries = 0; tries < kMaxTries && first <= FolderTree::kMaxNumber - tries; ++tries)
    {
        const std::string name = std::string(1, letter) + std::to_string(first + tries);
        if (DiskCalls::get().renameNoReplace(folders.front().c_str(), joined(base, name).c_str()) == 0)
        {
            entered = true;
            number = first + tries;
            return 0;
        }
        if (errno != EEXIST)
            return fail("move the new library folder " + hidden + " to " + parent + "/" + name);
        logLine("The name " + parent + "/" + name + " is taken; the new library folder goes past it");
    }
    logLine("Cannot find a free name for the new library folder in " + parent + ": every name tried from "
            + std::string(1, letter) + std::to_string(first) + " on that a start lists is taken");
    return CCPFileIO::kFailed;
}

int FolderChange::remove(const std::string& parent, const std::string& folder, const std::string& what)
{
    const std::string base = absolute(parent);
    if (base.empty())
        return CCPFileIO::kFailed;
    std::string hidden;
    for (int tries = 0; tries < kMaxTries && hidden.empty(); ++tries)
    {
        const std::string name = HiddenName::make(kGonePrefix);
        if (DiskCalls::get().renameNoReplace(joined(base, folder).c_str(), joined(base, name).c_str()) == 0)
            hidden = name;
        else if (errno != EEXIST)
            break;
    }
    if (hidden.empty())
    {
        logLine("Cannot take the folder " + parent + "/" + folder + " of " + what + " out of the library ("
                + std::strerror(errno) + ")");
        return CCPFileIO::kFailed;
    }
    if (DiskCalls::get().syncFolder(base.c_str()) != 0)
        logLine("Cannot sync the library folder " + parent + " after " + folder + " left it (" + std::strerror(errno)
                + ")");
    std::error_code error;
    std::filesystem::remove_all(joined(base, hidden), error);
    if (error)
        logLine("Cannot remove all of the folder " + parent + "/" + folder + " of " + what + " (" + error.message()
                + "); what is left stays hidden as " + parent + "/" + hidden + ", and a later start removes it");
    return 0;
}

void FolderChange::sweep(const std::string& parent, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
    {
        const pid_t maker = makerOf(name);
        if (maker <= 0 || HiddenName::runs(maker))
            continue;
        std::error_code error;
        std::filesystem::remove_all(joined(absolute(parent), name), error);
        if (error)
            logLine("Cannot remove the folder " + parent + "/" + name + ", left by a change of the library cut short ("
                    + error.message() + ")");
        else
            logLine("Removed the folder " + parent + "/" + name + ", left by a change of the library cut short");
    }
}
