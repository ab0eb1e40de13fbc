/*
 * Lets tests create the plug-in in-process and drive it as a host would. HostedInstance passes
 * entry() to the host harness, which then opens and configures the effect, and the chunk helpers
 * move saved state through the same dispatcher. ScratchFolders redirects storage through
 * environment variables, which belong to the whole process, so it should be constructed before the
 * instance and only one should be alive at a time.
 */
#include "tests/plugin/PluginTestSupport.h"

#include "presets/PresetDatabase.h"
#include "presets/ProgramRecord.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace plugintest
{

vst::AEffect* entry(vst::HostCallback audioMaster)
{
    vst::AudioEffect* effect = createEffectInstance(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

ScratchFolders::ScratchFolders()
    : base(juce::File::getSpecialLocation(juce::File::tempDirectory)
               .getNonexistentChildFile("vanthor-test-" + juce::String(getpid()) + "-", "", false)),
      root(base.getChildFile("scratch"))
{
    // Only the scratch folder itself is created here; the user data and temp paths below it are
    // merely named in the environment.
    root.createDirectory();
    setenv("VANTHOR_USER_DATA", getUserData().getFullPathName().toRawUTF8(), 1);
    setenv("TEMP", root.getChildFile("temp").getFullPathName().toRawUTF8(), 1);
}

// Removed by bytes rather than with JUCE's iterator, which cannot take names that are not UTF-8.
ScratchFolders::~ScratchFolders()
{
    std::error_code error;
    // The overload with an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::filesystem::remove_all(base.getFullPathName().toStdString(), error);
    unsetenv("VANTHOR_USER_DATA");
    unsetenv("TEMP");
}

std::vector<std::string> bankNames()
{
    PresetDatabase* database = VanthorV::getPresetDatabase();
    std::vector<std::string> names;
    for (int bank = 0; bank < database->getNumBanks(); ++bank)
        names.push_back(database->getBankName(bank));
    return names;
}

HostedInstance::HostedInstance()
{
    start();
}

void HostedInstance::start()
{
    host.instantiate(entry);
    host.open();
    // Rate and block size are set between opening and resuming, so processing starts with both
    // known.
    host.setSampleRate(44100.0);
    host.setBlockSize(512);
    host.resume();
}

VanthorV& HostedInstance::plugin() const
{
    // The cast is unchecked and relies on the effect having been made by entry().
    return *static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(host.getEffect()));
}

std::string HostedInstance::takeChunk(bool program)
{
    void* data = nullptr;
    const intptr_t size = host.dispatch(vst::effGetChunk, program ? 1 : 0, 0, &data);
    // Copies the bytes, so the result does not depend on how long the plug-in keeps its buffer. A
    // null pointer or a size of zero or less gives an empty string.
    return data != nullptr && size > 0 ? std::string(static_cast<const char*>(data), (std::size_t)size) : std::string();
}

intptr_t HostedInstance::giveChunk(std::string chunk, bool program)
{
    return host.dispatch(vst::effSetChunk, program ? 1 : 0, (intptr_t)chunk.size(), chunk.data());
}

std::string pathOfChunk(const std::string& chunk)
{
    if (chunk.size() != ProgramRecord::kSize)
        return "(a chunk of " + std::to_string(chunk.size()) + " bytes)";
    const char* field = chunk.data() + ProgramRecord::kPresetPathOffset;
    // The length is bounded because a path that fills the whole field has no terminating zero.
    return std::string(field, strnlen(field, ProgramRecord::kPresetPathSize));
}

} // namespace plugintest
