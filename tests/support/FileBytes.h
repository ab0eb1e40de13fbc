#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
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

} // namespace FileBytes
