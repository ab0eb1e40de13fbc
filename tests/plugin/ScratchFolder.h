#pragma once

#include <juce_core/juce_core.h>

#include <unistd.h>

// A fresh, empty folder for one test, deleted with everything in it afterwards.
class ScratchFolder
{
public:
    ScratchFolder()
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getNonexistentChildFile("vanthor-test-" + juce::String(getpid()) + "-", "", false))
    {
        root.createDirectory();
        folder = root.getChildFile("control");
        folder.createDirectory();
    }

    ~ScratchFolder()
    {
        root.deleteRecursively();
    }

    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The control folder; its parent holds nothing else, so writes that escape it show up there.
    const juce::File& get() const { return folder; }
    const juce::File& parent() const { return root; }

    void write(const juce::String& fileName, const juce::String& text) const
    {
        folder.getChildFile(fileName).replaceWithText(text);
    }

    juce::StringArray listNames() const
    {
        juce::StringArray names;
        for (const auto& file : root.findChildFiles(juce::File::findFilesAndDirectories, true))
        {
            names.add(file.getRelativePathFrom(root));
        }
        names.sort(false);
        return names;
    }

private:
    juce::File root;
    juce::File folder;
};
