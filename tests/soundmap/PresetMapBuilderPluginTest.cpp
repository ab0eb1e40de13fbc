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

} // namespace
