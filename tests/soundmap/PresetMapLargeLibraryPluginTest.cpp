#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"

#include "presets/SoundMapSupportImpl.h"
#include "soundmap/CPresetBrowser.h"
#include "soundmap/PresetMapData.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

constexpr int kCutoff = 17;

// "Parametres" text that sets only the cutoff.
std::string cutoffOnly(float cutoff)
{
    ProgramRecord record;
    resetProgramRecord(record);
    record.storeParameter(kCutoff, cutoff);
    return PresetLibraryFiles::linesOf(record, kCutoff);
}

std::string numbered(const char* prefix, int n)
{
    char name[16];
    std::snprintf(name, sizeof name, "%s%04d", prefix, n);
    return name;
}

// A real plug-in instance over a library on disk whose sub-banks hold more presets, or whose
// banks more sub-banks, than 999.
class PresetMapLargeLibraryPluginTest : public ::testing::Test
{
protected:
    PresetMapLargeLibraryPluginTest() : files(scratch.getUserData()) {}

    VanthorV& plugin() { return instance->plugin(); }
    std::array<int, 3> selected() const
    {
        const VanthorV& p = instance->plugin();
        return {p.getCurrentBankIndex(), p.getCurrentSubBankIndex(), p.getCurrentPresetIndex()};
    }

    ScratchFolders scratch;
    PresetLibraryFiles files;
    std::optional<HostedInstance> instance;
};

// Sub-bank "Huge" of 1,200 presets and "Small" of 10, every preset with a cutoff of its own that
// rises through the library.
TEST_F(PresetMapLargeLibraryPluginTest, ASweepPastThe999thPresetOfASubBankPutsEveryPresetOnTheMapUnderItsOwnId)
{
    constexpr int kCounts[] = {1200, 10};
    files.writeBank(0, "Big");
    files.writeSubBank(0, 0, "Huge");
    files.writeSubBank(0, 1, "Small");
    std::vector<std::string> names;
    std::vector<float> cutoffs;
    for (int subBank = 0; subBank < 2; ++subBank)
        for (int preset = 0; preset < kCounts[subBank]; ++preset)
        {
            names.push_back(numbered(subBank == 0 ? "h" : "s", preset));
            cutoffs.push_back((float)(names.size()) / 2000.0f);
            files.writePreset(0, subBank, preset, names.back(), cutoffOnly(cutoffs.back()));
        }
    instance.emplace();
    EXPECT_TRUE(plugin().getPresetsWithoutId().empty());

    PresetMapData data;
    PresetMapData::FeatureTable features;
    data.collectFeatures(plugin(), features);
    const auto& records = data.getRecords();
    ASSERT_EQ(names.size(), records.size());
    ASSERT_EQ(names.size(), features.size());
    // every record is its own preset, with its own sound
    const std::size_t cutoffFeature = PresetMapRecord::kTypeCount + kCutoff;
    for (std::size_t n = 0; n < records.size(); ++n)
    {
        SCOPED_TRACE(n);
        ASSERT_EQ(names[n], records[n].name);
        if (n > 0)
        {
            ASSERT_GT(features[n][cutoffFeature], features[n - 1][cutoffFeature]);
        }
    }

    // the cache keeps all of them; each record's id loads its preset, and the id of the preset
    // selected, as the toolbar sends it, finds its record
    data.setCoordinates(plugin(), PresetMapData::Points(records.size(), {512.0f, 512.0f}));
    PresetMapData cache;
    cache.readCache(plugin().getPresetCachePath(), plugin().getFileContext());
    ASSERT_EQ(names.size(), cache.getRecords().size());
    struct Case
    {
        int subBank, preset;
    };
    const Case cases[] = {{0, 998}, {0, 999}, {0, 1000}, {0, 1199}, {1, 0}, {1, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.subBank) + "/" + std::to_string(c.preset));
        const std::size_t n = (std::size_t)(c.subBank * kCounts[0] + c.preset);
        plugin().loadPreset(cache.getRecords()[n].id);
        EXPECT_EQ((std::array {0, c.subBank, c.preset}), selected());
        EXPECT_NEAR(cutoffs[n], plugin().getParameter(kCutoff), 1e-6f);
        const auto [bank, subBank, preset] = selected();
        const PresetMapRecord* found = cache.findById(SoundMapSupportImpl::encodePresetId(bank, subBank, preset));
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(names[n], found->name);
        EXPECT_EQ(found->id, plugin().getCurrentPresetId());
    }
    instance.reset();
}

// Bank "Wide": sub-banks S0000 to S0063 of one preset each, then S0064 of 1,001 presets (the
// library orders entries by name). Past the 999th preset of a sub-bank, ids reach the first 64
// sub-banks of a bank only: the last two presets of S0064 have none.
TEST_F(PresetMapLargeLibraryPluginTest, PresetsPastWhatAnIdCarriesAreLeftOutOfTheWalkAndTheBrowserNamesThem)
{
    files.writeBank(0, "Wide");
    std::vector<std::string> expected;
    for (int subBank = 0; subBank < 64; ++subBank)
    {
        files.writeSubBank(0, subBank, numbered("S", subBank));
        files.writePreset(0, subBank, 0, numbered("w", subBank), "");
        expected.push_back(numbered("w", subBank));
    }
    files.writeSubBank(0, 64, numbered("S", 64));
    for (int preset = 0; preset < 1001; ++preset)
    {
        files.writePreset(0, 64, preset, numbered("x", preset), "");
        if (preset < 999)
            expected.push_back(numbered("x", preset));
    }
    instance.emplace();

    std::vector<std::string> walked;
    std::set<int> ids;
    for (int id = plugin().nextPresetId(-1); id >= 0 && walked.size() < 2000; id = plugin().nextPresetId(id))
    {
        walked.push_back(plugin().getPresetName(id));
        ids.insert(id);
    }
    EXPECT_EQ(expected, walked);
    EXPECT_EQ(walked.size(), ids.size());

    const auto without = plugin().getPresetsWithoutId();
    ASSERT_EQ(1u, without.size());
    EXPECT_EQ("Wide", without[0].bank);
    EXPECT_EQ("S0064", without[0].subBank);
    EXPECT_EQ((std::array {999, 2}), (std::array {without[0].first, without[0].count}));

    {
        CPresetBrowser browser(plugin());
        ASSERT_NE(nullptr, browser.getLeftOutNote());
        const std::string text = browser.getLeftOutNote()->getText().toStdString();
        EXPECT_EQ(0u, text.find("2 presets of the library are not on the map.")) << text;
        EXPECT_NE(std::string::npos, text.find("\nWide / S0064: presets 1,000 to 1,001")) << text;
    }
    instance.reset();
}

} // namespace
