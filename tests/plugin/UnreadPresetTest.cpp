#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/RecordingDialogs.h"

#include "presets/ProgramRecord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

constexpr int kWidth = 0;
constexpr float kTurnedWidth = 0.777f;
constexpr const char* kAlphaFile = "WIDTH_OSC1 2.500000e-01\n";

// How the user comes to "Beta", whose file does not open, from "Alpha", which the start loads.
enum class Road
{
    editorChoice,
    next,
    midi,
    mapChoice,
};

// What the user does next.
enum class Then
{
    nothing,
    saveWithAKnobTurned,
    save,
    renameAndSave,
};

// Why Beta's file does not open: none is there (a copy cut short, a file deleted by hand), or
// something is there that is no file of its kind and cannot be read.
enum class BetaFile
{
    missing,
    unreadable,
};

struct RoadCase
{
    const char* label;
    Road road;
    // The bank the toolbar shows after the road: the start's "All", or the map's real bank.
    const char* bank;
};

const RoadCase kRoads[] = {
    {"the editor's choice", Road::editorChoice, "All"},
    {"next", Road::next, "All"},
    {"MIDI", Road::midi, "All"},
    {"the map's choice", Road::mapChoice, "User"},
};

struct ThenCase
{
    const char* label;
    Then then;
};

const ThenCase kThens[] = {
    {"nothing", Then::nothing},
    {"Save with a knob turned", Then::saveWithAKnobTurned},
    {"Save", Then::save},
    {"rename and Save", Then::renameAndSave},
};

void chooseBeta(HostedInstance& instance, Road road)
{
    VanthorV& plugin = instance.plugin();
    switch (road)
    {
    case Road::editorChoice:
        plugin.selectPresetAt(plugin.getCurrentBankIndex(), plugin.getCurrentSubBankIndex(), 1, true);
        break;
    case Road::next:
        plugin.selectPreset(plugin.getCurrentPresetIndex() + 1);
        break;
    case Road::midi:
        instance.host.queueMidi(0xC0, 1, 0, 0);
        instance.host.processBlock(64);
        while (plugin.isPresetLoadPending())
            std::this_thread::yield();
        break;
    case Road::mapChoice:
        plugin.loadPreset(SoundMapSupportImpl::encodePresetId(0, 0, 1));
        break;
    }
}

std::string toolbarNames(VanthorV& plugin)
{
    std::string bank;
    std::string subBank;
    std::string preset;
    plugin.getCurrentNames(bank, subBank, preset);
    return bank + "/" + subBank + "/" + preset;
}

// A library "User / Sub / Alpha, Beta, Gamma" whose Beta does not open. However the user comes to
// Beta, its defaults play as Beta's sound: the toolbar and the host's project name Beta, the user
// is told once (on the editor's thread, never from the call or the audio thread that chose it),
// and a save writes the sound that plays into Beta, making its file whole, or, where a file is
// there that cannot be read, writes nothing and says why. Alpha's file is never written.
TEST(UnreadPreset, ItsDefaultsPlayAsItsOwnSoundAndNoSaveReachesThePresetBefore)
{
    for (const BetaFile betaFile : {BetaFile::missing, BetaFile::unreadable})
        for (const RoadCase& road : kRoads)
            for (const ThenCase& then : kThens)
            {
                SCOPED_TRACE(std::string(betaFile == BetaFile::missing ? "missing file" : "unreadable file") + ", "
                             + road.label + ", then " + then.label);
                ScratchFolders scratch;
                PresetLibraryFiles files(scratch.getUserData());
                files.writeBank(0, "User");
                files.writeSubBank(0, 0, "Sub");
                files.writePreset(0, 0, 0, "Alpha", kAlphaFile);
                PresetLibraryFiles::writeFile(files.presetFolder(0, 0, 1).getChildFile("NomInstrument"), "Beta");
                const juce::File beta = files.presetFolder(0, 0, 1).getChildFile("Parametres");
                if (betaFile == BetaFile::unreadable)
                    beta.createDirectory();
                files.writePreset(0, 0, 2, "Gamma", "WIDTH_OSC1 1.250000e-01\n");
                const juce::File alpha = files.presetFolder(0, 0, 0).getChildFile("Parametres");

                RecordingDialogs dialogs;
                std::optional<HostedInstance> instance;
                instance.emplace();
                VanthorV& plugin = instance->plugin();
                ASSERT_EQ("All/Sub/Alpha", toolbarNames(plugin));
                ASSERT_EQ(0.25f, plugin.getParameter(kWidth));

                chooseBeta(*instance, road.road);
                const std::string betaPath = std::string(road.bank) + "/Sub/Beta";
                EXPECT_EQ(betaPath, toolbarNames(plugin));
                EXPECT_EQ(betaPath, plugintest::pathOfChunk(instance->takeChunk()));
                EXPECT_EQ(0.5f, plugin.getParameter(kWidth));
                EXPECT_TRUE(dialogs.warnings.empty()) << dialogs.warnings.front();
                plugin.tellUnreadPreset();
                plugin.tellUnreadPreset();
                EXPECT_EQ(1u, dialogs.warnings.size());
                const std::string told = dialogs.warnings.empty() ? std::string() : dialogs.warnings[0];
                EXPECT_NE(std::string::npos, told.find("\"" + std::string(road.bank) + " / Sub / Beta\" could not be read"))
                    << told;
                dialogs.warnings.clear();

                if (then.then == Then::saveWithAKnobTurned)
                    plugin.setParameter(kWidth, kTurnedWidth);
                if (then.then == Then::renameAndSave)
                    plugin.setCurrentNames(nullptr, nullptr, "Delta");
                const float playing = plugin.getParameter(kWidth);
                const int saved = then.then == Then::nothing ? 0 : plugin.saveCurrentPreset();

                EXPECT_EQ(kAlphaFile, PresetLibraryFiles::readFile(alpha));
                const bool written = then.then != Then::nothing && betaFile == BetaFile::missing;
                if (betaFile == BetaFile::unreadable)
                {
                    EXPECT_TRUE(beta.isDirectory());
                    if (then.then != Then::nothing)
                    {
                        EXPECT_EQ(VanthorV::kChangeRefused, saved);
                        EXPECT_EQ(1u, dialogs.warnings.size());
                        const std::string refusal = dialogs.warnings.empty() ? std::string() : dialogs.warnings[0];
                        EXPECT_NE(std::string::npos, refusal.find("cannot be read")) << refusal;
                    }
                }
                else
                {
                    EXPECT_EQ(0, saved);
                    EXPECT_EQ(written, beta.existsAsFile());
                    EXPECT_TRUE(dialogs.warnings.empty()) << dialogs.warnings.front();
                }
                // The toolbar and the project name the preset whose sound plays; a written one,
                // loaded again, gives that sound back.
                const std::string playingPath =
                    std::string(road.bank) + "/Sub/" + (written && then.then == Then::renameAndSave ? "Delta" : "Beta");
                EXPECT_EQ(playingPath, toolbarNames(plugin));
                EXPECT_EQ(playingPath, plugintest::pathOfChunk(instance->takeChunk()));
                if (written)
                {
                    plugin.selectPresetAt(plugin.getCurrentBankIndex(), plugin.getCurrentSubBankIndex(),
                                          plugin.getCurrentPresetIndex(), true);
                    EXPECT_EQ(playingPath, toolbarNames(plugin));
                    EXPECT_EQ(playing, plugin.getParameter(kWidth));
                }
                instance.reset();
            }
}

} // namespace
