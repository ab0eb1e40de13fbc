#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

// What the tests read back of the files the plug-in left.
namespace FileBytes
{

// The bytes the file holds; none when it cannot be read.
inline std::string bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

// The names of the files in a folder, hidden ones included; folders are left out.
inline std::set<std::string> filesIn(const juce::File& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.getFullPathName().toStdString()))
        if (!entry.is_directory())
            names.insert(entry.path().filename().string());
    return names;
}

// Everything below a library folder: each file's path relative to it with its bytes, and each
// folder's path with a '/' after it; nothing when the folder is not there. The library folder's
// lock file is left out: its change count moves with every change, even one taken back.
inline std::map<std::string, std::string> treeOf(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> tree;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
    {
        const std::string path = entry->path().lexically_relative(folder).string();
        if (path == "library.lock")
            continue;
        if (entry->is_directory())
            tree[path + "/"];
        else
        {
            std::ifstream in(entry->path(), std::ios::binary);
            tree[path] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return tree;
}

} // namespace FileBytes
