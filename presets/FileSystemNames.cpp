/*
 * Turns raw path bytes into JUCE strings and files only after a UTF-8 check, and lists folders
 * through readdir under the same check. Bytes that fail it reach the log in escaped form. Calls
 * that ask about a file's type use stat, so a link counts as what it leads to.
 */
#include "presets/FileSystemNames.h"

#include "presets/Utf8Text.h"

#include <cstdio>
#include <dirent.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace
{

struct FolderCloser
{
    void operator()(DIR* folder) const { closedir(folder); }
};

// What readdir cannot tell (links, some file systems) is asked of the entry itself, following
// links as JUCE does.
bool isFolderEntry(const dirent& entry, const std::string& path)
{
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type == DT_REG)
        return false;
    // A link whose target is gone fails here and is listed as no folder.
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

namespace FileSystemNames
{

bool toFile(const std::string& path, juce::File& file)
{
    // A refused path leaves the caller's file as it was.
    if (path.empty() || path.front() != '/')
        return false;
    const std::optional<juce::String> text = Utf8Text::toString(path);
    if (!text)
        return false;
    file = juce::File(*text);
    return true;
}

juce::File childFile(const juce::File& folder, const juce::String& name)
{
    return juce::File(juce::File::addTrailingSeparator(folder.getFullPathName()) + name);
}

bool isRegularFile(const juce::File& file)
{
    struct stat info {};
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG(info.st_mode);
}

bool listFolder(const juce::File& folder, std::vector<Entry>& entries)
{
    // Cleared before the folder is opened, so a failure leaves no entries of an earlier listing.
    entries.clear();
    const std::string folderPath = folder.getFullPathName().toStdString();
    const std::unique_ptr<DIR, FolderCloser> listing(opendir(folderPath.c_str()));
    if (listing == nullptr)
        return false;
    while (const dirent* entry = readdir(listing.get()))
    {
        const std::string_view bytes(entry->d_name);
        if (bytes == "." || bytes == "..")
            continue;
        // Built from the raw bytes, so that stat and the log line get the name exactly as the disk
        // holds it.
        const std::string path = folderPath + "/" + entry->d_name;
        const std::optional<juce::String> name = Utf8Text::toString(bytes);
        if (!name)
        {
            juce::Logger::writeToLog("Skipped a file whose name is not UTF-8: " + juce::String(printable(path)));
            continue;
        }
        entries.push_back({*name, childFile(folder, *name), isFolderEntry(*entry, path)});
    }
    return true;
}

std::string folderOf(const std::string& path)
{
    // "/a/b" gives "/a", "/a" gives "/", and "a" gives ".".
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string printable(const std::string& bytes)
{
    std::string text;
    for (const char c : bytes)
    {
        // Where char is signed, byte 0xE9 would widen to a negative int and print as FFFFFFE9;
        // unsigned, it gives \xE9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\')
        {
            text += c;
            continue;
        }
        // Four characters, such as \x0A, and the terminator.
        char escaped[5];
        std::snprintf(escaped, sizeof(escaped), "\\x%02X", byte);
        text += escaped;
    }
    return text;
}

juce::String printablePath(const std::string& path)
{
    if (const std::optional<juce::String> text = Utf8Text::toString(path))
        return *text;
    return printable(path);
}

} // namespace FileSystemNames
