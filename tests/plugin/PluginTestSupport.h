#pragma once

#include "plugin/VanthorV.h"
#include "tools/host/HostedPlugin.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

namespace plugintest
{

// The plug-in's entry, linked into the test instead of loaded from the library.
vst::AEffect* entry(vst::HostCallback audioMaster);

// Points the user data and temporary folders at a fresh scratch folder for the life of the
// object, so no test reads or writes the real ones.
class ScratchFolders
{
public:
    ScratchFolders();
    ~ScratchFolders();

    const juce::File& getRoot() const { return root; }
    juce::File getUserData() const { return root.getChildFile("userdata"); }

private:
    // The scratch folder lies one level inside a folder of its own, so that a test can check
    // that nothing escaped even one level above the scratch folder.
    juce::File base;
    juce::File root;
};

// The names of the banks of the process's library, in order, "All" left out.
std::vector<std::string> bankNames();

// The preset path a host's chunk carries, "bank/sub-bank/preset"; for a chunk that is no program
// record, a text that says its size.
std::string pathOfChunk(const std::string& chunk);

// One instance made through the entry and driven by the host harness.
struct HostedInstance
{
    HostedInstance();

    // Makes the instance through the entry and opens it: at construction, and again once the host
    // has closed the one it had.
    void start();

    VanthorV& plugin() const;

    // The chunk a host keeps in its project, the instance's whole state or, with program, its
    // program's; and the chunk given back to the instance, as a host does when it opens the
    // project again. giveChunk answers the plug-in's answer.
    std::string takeChunk(bool program = false);
    intptr_t giveChunk(std::string chunk, bool program = false);

    vsthost::HostedPlugin host;
};

} // namespace plugintest
