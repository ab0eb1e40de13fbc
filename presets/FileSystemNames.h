#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// Paths and names as the file system hands them over: byte strings that need not be text. JUCE
// takes a path's bytes for UTF-8 on trust, and its folder iterator makes such a string of every
// name it meets, so one file with a name that is not UTF-8 would have it write past a buffer.
// Every path and name from the file system passes here before it becomes a juce::String or a
// juce::File, and folders are listed here rather than with JUCE's iterator.
namespace FileSystemNames
{

// The file at an absolute path; false when the path is not absolute or not valid UTF-8.
bool toFile(const std::string& path, juce::File& file);

// The file of that name right inside the folder. Unlike juce::File::getChildFile, the name is
// not read as a path: a leading '~' or "./" stays part of it. The name holds no '/'.
juce::File childFile(const juce::File& folder, const juce::String& name);

// True when the path leads to a regular file, links followed. Telling opens nothing, so a FIFO
// in the path's place is never waited on.
bool isRegularFile(const juce::File& file);

struct Entry
{
    juce::String name;
    juce::File file;
    bool isFolder = false;
};

// The entries of a folder, hidden ones included, in the order the file system lists them and
// without "." and "..". An entry whose name is not valid UTF-8 cannot be named: it is left out,
// with a line in the log. False when the folder cannot be read.
bool listFolder(const juce::File& folder, std::vector<Entry>& entries);

// The folder a path's last step lies in: "." for a bare name, "/" for one right in the root.
std::string folderOf(const std::string& path);

// The bytes for a log line: printable ASCII as it is, every other byte and the backslash as \xNN.
std::string printable(const std::string& bytes);

// A path for a log line: as it is when it is UTF-8 text, else as printable() shows it.
juce::String printablePath(const std::string& path);

} // namespace FileSystemNames
