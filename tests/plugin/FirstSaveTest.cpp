#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/RecordingDialogs.h"

#include "presets/ProgramRecord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

// The knob a new user turns before the first save: oscillator 1's width.
constexpr int kTurnedParameter = 0;
constexpr float kTurnedValue = 0.777f;
constexpr int kLastSoundParameter = 192;
constexpr int kFirstMatrixLine = 194;
constexpr int kLastMatrixLine = 204;

// How the instance came to the sound it plays before the first write.
enum class Start
{
    emptyLibrary,
    firstPresetDoesNotOpen,
    hostChunk,
};

// The first write of the sound that plays.
enum class Write
{
    save,
    renameAndSave,
    saveAsOverAnEntry,
    saveAsNewBank,
    saveAsNewSubBank,
    saveAsNewPreset,
};

struct FirstSaveCase
{
    const char* label;
    Start start;
    Write write;
};

// An empty library has no entry to save over nor one to make a new entry in.
const FirstSaveCase kCases[] = {
    {"empty library, Save", Start::emptyLibrary, Write::save},
    {"empty library, rename and Save", Start::emptyLibrary, Write::renameAndSave},
    {"empty library, save as new bank", Start::emptyLibrary, Write::saveAsNewBank},
    {"first preset does not open, Save", Start::firstPresetDoesNotOpen, Write::save},
    {"first preset does not open, rename and Save", Start::firstPresetDoesNotOpen, Write::renameAndSave},
    {"first preset does not open, save as over an entry", Start::firstPresetDoesNotOpen, Write::saveAsOverAnEntry},
    {"first preset does not open, save as new bank", Start::firstPresetDoesNotOpen, Write::saveAsNewBank},
    {"first preset does not open, save as new sub-bank", Start::firstPresetDoesNotOpen, Write::saveAsNewSubBank},
    {"first preset does not open, save as new preset", Start::firstPresetDoesNotOpen, Write::saveAsNewPreset},
    {"host's chunk, Save", Start::hostChunk, Write::save},
    {"host's chunk, rename and Save", Start::hostChunk, Write::renameAndSave},
    {"host's chunk, save as over an entry", Start::hostChunk, Write::saveAsOverAnEntry},
    {"host's chunk, save as new bank", Start::hostChunk, Write::saveAsNewBank},
    {"host's chunk, save as new sub-bank", Start::hostChunk, Write::saveAsNewSubBank},
    {"host's chunk, save as new preset", Start::hostChunk, Write::saveAsNewPreset},
};

// "User / Sub": "Alpha", the first preset (without a file where it does not open), and "Zulu".
void writeUserLibrary(const PresetLibraryFiles& files, bool firstOpens)
{
    files.writeBank(0, "User");
    files.writeSubBank(0, 0, "Sub");
    if (firstOpens)
        files.writePreset(0, 0, 0, "Alpha", "WIDTH_OSC1 2.500000e-01\n");
    else
        PresetLibraryFiles::writeFile(files.presetFolder(0, 0, 0).getChildFile("NomInstrument"), "Alpha");
    files.writePreset(0, 0, 1, "Zulu", "WIDTH_OSC1 1.250000e-01\n");
}

int writeSound(VanthorV& plugin, Write write)
{
    switch (write)
    {
    case Write::save:
        return plugin.saveCurrentPreset();
    case Write::renameAndSave:
        plugin.setCurrentNames(nullptr, nullptr, "Renamed");
        return plugin.saveCurrentPreset();
    case Write::saveAsOverAnEntry:
        return plugin.saveToPreset(plugin.entryAt(0, 0, 1));
    case Write::saveAsNewBank:
        return plugin.saveAsNewBank();
    case Write::saveAsNewSubBank:
        return plugin.saveAsNewSubBank(plugin.entryAt(0));
    case Write::saveAsNewPreset:
        return plugin.saveAsNewPreset(plugin.entryAt(0, 0));
    }
    return -1;
}

// Whatever the instance started from, its first write puts the sound that plays into the entry
// written: that preset, loaded again, plays the same sound.
TEST(FirstSave, WritesTheSoundThatPlaysFromAnyStart)
{
    for (const FirstSaveCase& c : kCases)
    {
        SCOPED_TRACE(c.label);
        ScratchFolders scratch;
        PresetLibraryFiles files(scratch.getUserData());
        if (c.start != Start::emptyLibrary)
            writeUserLibrary(files, c.start == Start::hostChunk);
        RecordingDialogs dialogs;
        std::optional<HostedInstance> instance;
        instance.emplace();
        VanthorV& plugin = instance->plugin();
        if (c.start == Start::hostChunk)
        {
            // The project's sound of "Alpha", kept by a host when another instance played it.
            std::string chunk = instance->takeChunk();
            ProgramRecord record;
            std::memcpy(record.data(), chunk.data(), sizeof record);
            record.storeParameter(kTurnedParameter, 0.5f);
            chunk.assign(reinterpret_cast<const char*>(record.data()), sizeof record);
            ASSERT_EQ(0, instance->giveChunk(chunk));
            ASSERT_EQ(0.5f, plugin.getParameter(kTurnedParameter));
        }

        plugin.setParameter(kTurnedParameter, kTurnedValue);
        ProgramRecord playing;
        plugin.getCurrentPresetData(&playing);
        ASSERT_EQ(0, writeSound(plugin, c.write));
        EXPECT_TRUE(dialogs.warnings.empty()) << dialogs.warnings.front();

        // The entry written is the current one: loaded again, its file gives the sound back.
        plugin.selectPresetAt(plugin.getCurrentBankIndex(), plugin.getCurrentSubBankIndex(),
                              plugin.getCurrentPresetIndex(), true);
        ProgramRecord loaded;
        plugin.getCurrentPresetData(&loaded);
        for (int index = 0; index <= kLastSoundParameter; ++index)
            EXPECT_NEAR(playing.getParameter(index), loaded.getParameter(index), 1e-6f) << "parameter " << index;
        for (int line = kFirstMatrixLine; line <= kLastMatrixLine; ++line)
            EXPECT_EQ(playing.getMatrixLine(line - kFirstMatrixLine), loaded.getMatrixLine(line - kFirstMatrixLine))
                << "matrix line " << line;
        instance.reset();
    }
}

} // namespace
