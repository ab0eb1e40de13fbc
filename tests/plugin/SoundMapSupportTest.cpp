/*
 * Checks how the sound map addresses the plugin's presets and parameters. The first two tests call
 * the id encoder and decoder directly, once with fixed triples and once around the edges of the
 * two id forms. The others run on a hosted plugin that opens a small scratch library with an empty
 * sub-bank in it, and reach categories, parameter weights, enumeration, program records and the
 * process lock through it. The ids that enumeration yields are the ones the encoder makes, so a
 * change to the id form shows in both groups.
 */
#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"

#include "presets/SoundMapSupportImpl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

TEST(SoundMapPresetId, EncodesAndDecodesIndexTriples)
{
    // id -1: no id carries the indices (and -1 itself reads as bank -1, sub-bank -1, preset -2)
    struct Case
    {
        int bank, subBank, preset, id;
    };
    // Indices all below 999 give decimal ids, three digits per index and each index plus one: 2,
    // 3, 4 becomes 3004005. Larger ones are packed above 1000000000 as bank * 1048576 + sub-bank *
    // 16384 + preset, so 0, 1, 999 becomes 1000000000 + 16384 + 999 = 1000017383. That form has
    // room for banks to 1023, sub-banks to 63 and presets to 16383.
    const Case cases[] = {
        {0, 0, 0, 1001001},
        {2, 3, 4, 3004005},
        {-1, -1, -2, -1},
        {0, 998, 998, 1999999},
        {998, 998, 998, 999999999},
        {0, 0, 999, 1000000999},
        {0, 1, 999, 1000017383},
        {999, 0, 0, 2047527424},
        {1023, 63, 16383, 2073741823},
        {0, 0, 16384, -1},
        {0, 64, 999, -1},
        {0, 999, 0, -1},
        {1024, 0, 0, -1},
        {0, 0, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.bank) + "/" + std::to_string(c.subBank) + "/" + std::to_string(c.preset));
        EXPECT_EQ(c.id, SoundMapSupportImpl::encodePresetId(c.bank, c.subBank, c.preset));
        // Rows without an id encode to -1 and cannot be read back; of the rows with -1 only the
        // one with preset -2 is what -1 decodes to.
        if (c.id >= 0 || c.preset == -2)
        {
            int bank = 0, subBank = 0, preset = 0;
            SoundMapSupportImpl::decodePresetId(c.id, bank, subBank, preset);
            EXPECT_EQ((std::array {c.bank, c.subBank, c.preset}), (std::array {bank, subBank, preset}));
        }
    }

    // ids that no preset has read as none
    for (int id : {2073741824, 2147483647})
    {
        SCOPED_TRACE(id);
        // The zeros differ from the expected -1, -1, -2, so the decoder has to write all three
        // outputs even for an id it rejects. 2073741824 is one past the largest packed id.
        int bank = 0, subBank = 0, preset = 0;
        SoundMapSupportImpl::decodePresetId(id, bank, subBank, preset);
        EXPECT_EQ((std::array {-1, -1, -2}), (std::array {bank, subBank, preset}));
    }
}

// Around every edge of the two forms: an index triple that has an id reads back from it, no two
// triples share one, the presets of a sub-bank that have ids are its first ones, and ids of
// triples below 999 keep the decimal form that earlier map caches hold.
TEST(SoundMapPresetId, EveryTripleWithAnIdReadsBackAsItselfAndNoTwoShareOne)
{
    // The values lie on both sides of each limit: 999 for the decimal form, and 64, 1024 and 16384
    // for the packed sub-bank, bank and preset.
    const int edges[] = {0, 1, 62, 63, 64, 998, 999, 1000, 1022, 1023, 1024, 16383, 16384};
    std::map<int, std::array<int, 3>> seen;
    for (int b : edges)
        for (int s : edges)
            for (int p : edges)
            {
                SCOPED_TRACE(std::to_string(b) + "/" + std::to_string(s) + "/" + std::to_string(p));
                const int id = SoundMapSupportImpl::encodePresetId(b, s, p);
                // The count depends on which forms the sub-bank fits: in bank 0, sub-bank 63 has
                // ids for 16384 presets, sub-bank 64 for the 999 decimal ones and sub-bank 999 for
                // none.
                EXPECT_EQ(p < SoundMapSupportImpl::presetsWithId(b, s), id >= 0);
                if (b < 999 && s < 999 && p < 999)
                {
                    EXPECT_EQ((b + 1) * 1000000 + (s + 1) * 1000 + (p + 1), id);
                }
                // Many triples answer -1, which would count as a shared id below.
                if (id < 0)
                    continue;
                int bank = 0, subBank = 0, preset = 0;
                SoundMapSupportImpl::decodePresetId(id, bank, subBank, preset);
                EXPECT_EQ((std::array {b, s, p}), (std::array {bank, subBank, preset}));
                // emplace keeps the entry already there, so on a clash the message names the
                // earlier triple.
                const auto [at, added] = seen.emplace(id, std::array {b, s, p});
                EXPECT_TRUE(added) << "shared with " << at->second[0] << "/" << at->second[1] << "/" << at->second[2];
            }
}

// Bank 0 holds two presets; bank 1 has an empty sub-bank ahead of the one with a preset, so that
// enumeration has to cross it.
class SoundMapPluginTest : public ::testing::Test
{
protected:
    SoundMapPluginTest()
    {
        PresetLibraryFiles files(scratch.getUserData());
        files.writeBank(0, "Fix");
        files.writeSubBank(0, 0, "A");
        files.writePreset(0, 0, 0, "a0", "");
        files.writePreset(0, 0, 1, "a1", "");
        files.writeBank(1, "Gix");
        files.writeSubBank(1, 0, "Empty");
        files.writeSubBank(1, 1, "Pads");
        files.writePreset(1, 1, 0, "p0", "");
        instance.emplace();
    }

    VanthorV& plugin() { return instance->plugin(); }

    ScratchFolders scratch;
    // Optional so that the constructor can write the library before the plugin starts. Declared
    // after scratch, it is destroyed first, while the folders still exist.
    std::optional<HostedInstance> instance;
};

TEST_F(SoundMapPluginTest, CategoryComesFromTheSubBankNameFirstThenTheFirstKeywordOfThePresetName)
{
    struct Case
    {
        const char* subBank;
        const char* preset;
        int category;
    };
    // "Pads" with "Deep Bass" gives 1, not the bass category, as the sub-bank decides first.
    // Lower-case "pads" with "Thing" gives 0: the sub-bank name is matched by case, and neither
    // name then yields a keyword.
    const Case cases[] = {
        {"Pads", "Deep Bass", 1},       {"pads", "Thing", 0},        {"Misc", "Warm Strings", 9},
        {"Misc", "Saw Lead", 3},        {"Misc", "Windy Pad", 2},    {"QX_Horns", "x", 6},
        {"Misc", "BRASS section", 6},   {"Misc", "Fuzz Gtr", 10},    {"Misc", "Error", 0},
        {"Sequences_arp", "Pad", 8},    {"Misc", "E-Piano", 11},     {"Organ", "Lead", 11},
    };
    VanthorV& support = plugin();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.subBank) + " / " + c.preset);
        EXPECT_EQ(c.category, support.categoryOf(c.subBank, c.preset));
    }
}

TEST_F(SoundMapPluginTest, ParameterWeightsModesAndEnumeration)
{
    struct Case
    {
        int index;
        float weight;
        int mode;
    };
    // Indices outside 0 to 204 answer weight 0 and mode 0. Mode does not follow from weight: 194
    // and 204 weigh nothing and still have mode 1.
    const Case cases[] = {
        {-5, 0.0f, 0},   {0, 6.0f, 0},     {1, 6.0f, 1},     {2, 6.0f, 0},   {16, 4.5f, 1},
        {17, 18.0f, 0},  {106, 0.0f, 0},   {166, 5.0f / 6.0f, 0}, {187, 4.0f / 7.0f, 0},
        {190, 2.0f, 0},  {194, 0.0f, 1},   {204, 0.0f, 1},   {205, 0.0f, 0}, {300, 0.0f, 0},
    };
    VanthorV& support = plugin();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.weight, support.getParameterWeight(c.index));
        EXPECT_EQ(c.mode, support.getParameterMorphMode(c.index));
    }

    int expected = 0;
    // Starts from -1 and ends at a negative answer; the bound of 300 ends the loop if the
    // enumeration never does.
    for (int index = support.nextParameter(-1); index >= 0 && expected < 300; index = support.nextParameter(index))
        EXPECT_EQ(expected++, index);
    EXPECT_EQ(205, expected);
    // Being enumerated and being live are separate: 108 is visited above but is not live.
    EXPECT_TRUE(support.isLiveParameter(107));
    EXPECT_FALSE(support.isLiveParameter(108));
    EXPECT_FALSE(support.isLiveParameter(205));
    EXPECT_EQ(-1, support.nextParameter(205));
}

TEST_F(SoundMapPluginTest, EnumerationVisitsEveryRealPresetAndStepsIntoEmptySubBanks)
{
    std::vector<int> ids;
    for (int id = plugin().nextPresetId(-1); id >= 0 && ids.size() < 20; id = plugin().nextPresetId(id))
        ids.push_back(id);
    // 2001001 is the first place of the empty sub-bank "Empty", which holds no preset; the walk
    // still stops there before going on to "p0" at 2002001.
    EXPECT_EQ((std::vector<int> {1001001, 1001002, 2001001, 2002001}), ids);
    EXPECT_EQ("p0", plugin().getPresetName(2002001));
    EXPECT_EQ("Gix", plugin().getBankName(2002001));
    EXPECT_EQ(1, plugin().getPresetCategory(2002001));

    // Decodes to bank 0, sub-bank 0, preset 1, which becomes the selection.
    plugin().loadPreset(1001002);
    EXPECT_EQ(1, plugin().getCurrentPresetIndex());
    EXPECT_EQ("save/presetCache.dat", plugin().getPresetCachePath());
    EXPECT_EQ("save/mapBackground.png", plugin().getMapBackgroundPath(false));
}

TEST_F(SoundMapPluginTest, RecordsGoOutAndComeBackWhole)
{
    ProgramRecord record;
    plugin().getCurrentPresetData(&record);
    record.storeParameter(17, 0.25f);
    plugin().setCurrentPresetData(&record);
    EXPECT_EQ(0.25f, plugin().getParameter(17));

    std::vector<float> features;
    plugin().getParameterFeatures(features, &record);
    // An assertion that ends the test, since features[17] is read next. Each feature is the
    // record's value times the parameter's weight: 0.25 * 18 = 4.5 for parameter 17.
    ASSERT_EQ(205u, features.size());
    EXPECT_EQ(18.0f * 0.25f, features[17]);
}

TEST_F(SoundMapPluginTest, AudioIsSilentWhileTheProcessLockIsHeld)
{
    // Queued before the lock is raised, so the silent blocks have a note they could have played.
    instance->host.queueMidi(0x90, 60, 100, 0);
    plugin().raiseProcessLock();
    EXPECT_NE(0, plugin().getProcessLock()->load());
    for (int block = 0; block < 8; ++block)
    {
        instance->host.processBlock(256);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(0.0f, instance->host.getOutput(channel)[i]);
    }
    plugin().lowerProcessLock();
    EXPECT_EQ(0, plugin().getProcessLock()->load());

    // The note waited in its queue and plays once the lock is gone.
    float peak = 0.0f;
    // One non-zero sample in these 2048 is enough; how loud the note is or when it starts is left
    // open.
    for (int block = 0; block < 8; ++block)
    {
        instance->host.processBlock(256);
        for (int i = 0; i < 256; ++i)
            peak = std::max(peak, std::abs(instance->host.getOutput(0)[i]));
    }
    EXPECT_GT(peak, 0.0f);
}

} // namespace
