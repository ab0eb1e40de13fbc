#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/soundmap/ScriptedDialogs.h"
#include "tests/support/DesktopAtoms.h"

#include "soundmap/MapRebuildFlow.h"
#include "soundmap/PresetMapBuilder.h"
#include "tests/gui/support/MessageDispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

// Bank "Fix": a lead in "Leads" and two identical pads in "Pads".
void writeLeadAndPads(PresetLibraryFiles& files)
{
    files.writeBank(0, "Fix");
    files.writeSubBank(0, 0, "Leads");
    files.writePreset(0, 0, 0, "Lead1", "");
    files.writeSubBank(0, 1, "Pads");
    files.writePreset(0, 1, 0, "PadA", "");
    files.writePreset(0, 1, 1, "PadB", "");
}

// A real plug-in instance over a scratch library of two identical pads and a lead.
TEST(PresetMapBuilderPluginTest, ARunOverThePluginsLibraryPlacesEveryPresetAndReleasesTheInstance)
{
    // the builder's progress window is made (though not shown) with the instance's GUI layer
    const DesktopAtoms atoms;
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    ScratchFolders scratch;
    PresetLibraryFiles files(scratch.getUserData());
    writeLeadAndPads(files);

    std::optional<HostedInstance> instance;
    instance.emplace();
    VanthorV& plugin = instance->plugin();
    {
        PresetMapBuilder builder(plugin);
        builder.run();
    }
    EXPECT_EQ(0, plugin.getProcessLock()->load());

    PresetMapData cache;
    cache.readCache(plugin.getPresetCachePath(), plugin.getFileContext());
    const auto& records = cache.getRecords();
    ASSERT_EQ(3u, records.size());
    EXPECT_EQ(1001001, records[0].id);
    EXPECT_EQ(3, records[0].type);
    EXPECT_STREQ("Lead1", records[0].name);
    EXPECT_STREQ("Fix", records[0].bank);
    EXPECT_EQ(1002002, records[2].id);
    EXPECT_EQ(1, records[2].type);

    // the two pads share everything and so their place; the lead lies across the map from them
    EXPECT_EQ(records[1].x, records[2].x);
    EXPECT_EQ(records[1].y, records[2].y);
    EXPECT_NEAR(1023.0f, std::abs(records[0].x - records[1].x), 1e-3f);

    const juce::Image picture = juce::ImageFileFormat::loadFrom(juce::File(plugin.getMapBackgroundPath(true)));
    EXPECT_EQ(1024, picture.getWidth());
    instance.reset();
}

// The rebuild loads every preset of the library; the user's sound, unsaved edits and mode
// included, and the selected preset are the same afterwards, and the progress window is gone
// when "Rebuild complete" shows.
TEST(PresetMapBuilderPluginTest, ARebuildLeavesTheUsersSoundAndPresetAsTheyWere)
{
    const DesktopAtoms atoms;
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    ScratchFolders scratch;
    PresetLibraryFiles files(scratch.getUserData());
    writeLeadAndPads(files);
    files.writeBank(1, "Mine");
    files.writeSubBank(1, 0, "Basses");
    files.writePreset(1, 0, 0, "Bass1", "");
    files.writePreset(1, 0, 1, "Bass2", "");

    std::optional<HostedInstance> instance;
    instance.emplace();
    VanthorV& plugin = instance->plugin();
    plugin.selectPresetAt(0, 1, 1, true);
    ASSERT_EQ("PadB", plugin.getPresetName(plugin.getCurrentPresetId()));
    // edits that are not saved: a filter, the mode, the matrix
    plugin.setParameter(17, 0.3f);
    plugin.setParameter(156, 2.0f);
    plugin.setIntParameter(196, 0x123);
    ProgramRecord before;
    plugin.getCurrentPresetData(&before);
    ASSERT_EQ(2.0f, before.getFloatAt(ProgramRecord::kSynthModeOffset));

    const ScriptedDialogs dialogs(true);
    std::optional<MapRebuildFlow::Result> ended;
    MapRebuildFlow flow(plugin, [&](MapRebuildFlow::Result result) { ended = result; });
    flow.start();
    ASSERT_TRUE(dispatchMessagesUntil([&] { return ended.has_value(); }, 30000));
    ASSERT_EQ(MapRebuildFlow::Result::finished, ended);
    ASSERT_EQ(1u, dialogs.desktopAtMessages.size());
    const auto& desktop = dialogs.desktopAtMessages[0];
    EXPECT_EQ(desktop.end(), std::find(desktop.begin(), desktop.end(), "busy..."));

    ProgramRecord after;
    plugin.getCurrentPresetData(&after);
    EXPECT_EQ(0, std::memcmp(before.data(), after.data(), ProgramRecord::kSize));
    EXPECT_EQ(2.0f, plugin.getParameter(156));
    EXPECT_EQ(0.3f, plugin.getParameter(17));
    EXPECT_EQ((std::array {0, 1, 1}),
              (std::array {plugin.getCurrentBankIndex(), plugin.getCurrentSubBankIndex(), plugin.getCurrentPresetIndex()}));
    EXPECT_EQ(0, plugin.getProcessLock()->load());
    instance.reset();
}

// "Keys / Main": K1 and K2, told apart by oscillator 1's width, and three more presets for the
// sweep to go over.
constexpr int kTagParameter = 0;
constexpr float kK1Width = 0.125f;
constexpr float kK2Width = 0.875f;

void writeKeys(PresetLibraryFiles& files)
{
    files.writeBank(0, "Keys");
    files.writeSubBank(0, 0, "Main");
    files.writePreset(0, 0, 0, "K1", "WIDTH_OSC1 1.250000e-01\n");
    files.writePreset(0, 0, 1, "K2", "WIDTH_OSC1 8.750000e-01\n");
    for (int p = 2; p < 5; ++p)
        files.writePreset(0, 0, p, "K" + std::to_string(p + 1), "WIDTH_OSC1 5.000000e-01\n");
}

float widthInFile(const PresetLibraryFiles& files, int preset)
{
    const std::string text = PresetLibraryFiles::readFile(files.presetFolder(0, 0, preset).getChildFile("Parametres"));
    const std::size_t at = text.find("WIDTH_OSC1 ");
    return at == std::string::npos ? -1.0f : std::stof(text.substr(at + 11));
}

// A MIDI program change to K2 made while K1 plays, before a sweep of the map or during one: the
// sweep leaves the program alone, the choice arrives, the chunk names the preset whose sound it
// holds, and a Save writes each preset's own sound into it.
TEST(PresetMapBuilderPluginTest, AProgramChangeBeforeOrDuringTheSweepArrivesWithItsOwnSound)
{
    struct Case
    {
        const char* label;
        bool duringTheSweep;
    };
    const Case cases[] = {
        {"a choice waiting for its block when the sweep starts", false},
        {"a choice made while the sweep reads the presets", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ScratchFolders scratch;
        PresetLibraryFiles files(scratch.getUserData());
        writeKeys(files);
        std::optional<HostedInstance> instance;
        instance.emplace();
        VanthorV& plugin = instance->plugin();
        plugin.selectPresetAt(0, 0, 0, true);
        ASSERT_EQ(kK1Width, plugin.getParameter(kTagParameter));

        if (!c.duringTheSweep)
        {
            instance->host.queueMidi(0xC0, 1, 0, 0);
            instance->host.sendEvents();
        }
        int presetsRead = 0;
        PresetMapData data;
        PresetMapData::FeatureTable features;
        data.collectFeatures(plugin, features, [&] {
            if (c.duringTheSweep && ++presetsRead == 3)
            {
                instance->host.queueMidi(0xC0, 1, 0, 0);
                instance->host.processBlock(64);
            }
            return false;
        });
        EXPECT_EQ(5u, data.getRecords().size());
        instance->host.processBlock(64);
        instance->host.processBlock(64);

        EXPECT_EQ(kK2Width, plugin.getParameter(kTagParameter));
        EXPECT_EQ(1, plugin.getCurrentPresetIndex());
        const std::string chunk = instance->takeChunk();
        ProgramRecord held;
        std::memcpy(held.data(), chunk.data(), sizeof held);
        EXPECT_EQ("Keys/Main/K2", plugintest::pathOfChunk(chunk));
        EXPECT_EQ(kK2Width, held.getParameter(kTagParameter));
        EXPECT_EQ(0, plugin.saveCurrentPreset());
        EXPECT_EQ(kK1Width, widthInFile(files, 0));
        EXPECT_EQ(kK2Width, widthInFile(files, 1));
        instance.reset();
    }
}

} // namespace
