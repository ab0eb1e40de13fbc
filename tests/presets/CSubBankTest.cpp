/*
 * Runs a sub-bank against real files in a scratch folder, where preset number n has its files in
 * B0/I<n> below the parent bank. The fixture's helper adds named presets, and the tests then
 * compare the list in memory with the files read back. The thread through them is that list
 * position and folder number are separate things, and that removing or referencing a preset has
 * its own ownership rules.
 */
#include "ScratchFolderTest.h"

#include "presets/CPreset.h"
#include "presets/CSubBank.h"

#include <vector>

namespace
{

const std::string kParentBankPath = "save/P0";

class CSubBankTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        writeFile(kParentBankPath + "/B0/NomBanque", "Sub");
    }

    // The sub-bank keeps this very node, so callers may compare the returned pointer with
    // getPreset() later.
    CPreset* addPreset(CSubBank& subBank, const std::string& name)
    {
        auto* preset = new CPreset();
        preset->setName(name);
        subBank.addPreset(preset, kParentBankPath, 0, true);
        return preset;
    }

    std::string presetFile(int number, const char* name) const
    {
        return readFile(kParentBankPath + "/B0/I" + std::to_string(number) + "/" + name);
    }
};

TEST_F(CSubBankTest, CreatesPresetFoldersWithNameAndEmptyParameterFile)
{
    CSubBank subBank(settings());
    addPreset(subBank, "Lead");
    EXPECT_EQ("Lead", presetFile(0, "NomInstrument"));
    EXPECT_TRUE(exists(kParentBankPath + "/B0/I0/Parametres"));
    EXPECT_EQ("", presetFile(0, "Parametres"));
    EXPECT_EQ(0, subBank.getPreset(0)->getFolderNumber());
}

TEST_F(CSubBankTest, SortingIsInByteOrderKeepsEqualNamesInOrderAndMovesNoFolder)
{
    CSubBank subBank(settings());
    for (const char* name : {"Lead", "bass", "Arp"})
        addPreset(subBank, name);

    subBank.sortPresets();

    // Capitals sort before lower case, so "Lead" precedes "bass". The number is the folder, given
    // in order of adding: "Arp" came third and keeps I2 although it is now first.
    const std::vector<std::pair<std::string, int>> expected = {{"Arp", 2}, {"Lead", 0}, {"bass", 1}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(expected[i].first, subBank.getPreset(i)->getName());
        EXPECT_EQ(expected[i].second, subBank.getPreset(i)->getFolderNumber());
        EXPECT_EQ(expected[i].first, presetFile(expected[i].second, "NomInstrument"));
    }

    // Equal names can only be told apart by address. "Above" sorts to the front and pushes the two
    // to positions 1 and 2.
    CSubBank twins(settings());
    CPreset* first = addPreset(twins, "Same");
    CPreset* second = addPreset(twins, "Same");
    addPreset(twins, "Above");
    twins.sortPresets();
    EXPECT_EQ(first, twins.getPreset(1));
    EXPECT_EQ(second, twins.getPreset(2));
}

TEST_F(CSubBankTest, RemovingAPresetDeletesItsFolderButNotTheNode)
{
    CSubBank subBank(settings());
    for (const char* name : {"A", "B", "C"})
        addPreset(subBank, name);
    // Fetched before the removal, because the list no longer leads to the node afterwards; the
    // test then has to delete it itself.
    CPreset* removed = subBank.getPreset(1);

    EXPECT_EQ(0, subBank.removePreset(kParentBankPath, 0, 1));
    EXPECT_EQ(2, subBank.getNumPresets());
    EXPECT_FALSE(exists(kParentBankPath + "/B0/I1"));
    EXPECT_EQ("B", removed->getName());
    delete removed;

    // The gap in the folder numbers stays: "C" moves up to list position 1, but its files remain
    // in I2.
    EXPECT_EQ("C", presetFile(2, "NomInstrument"));
    EXPECT_EQ(-1, subBank.findPreset("B"));
    EXPECT_EQ(1, subBank.findPreset("C"));
    EXPECT_EQ(-1, subBank.findPreset("c"));
    EXPECT_EQ(nullptr, subBank.getPreset(-1));
    EXPECT_EQ(nullptr, subBank.getPreset(2));
}

TEST_F(CSubBankTest, ReferencesAreNotOwned)
{
    auto owner = std::make_unique<CSubBank>(settings());
    CPreset* preset = addPreset(*owner, "Shared");
    {
        CSubBank all(settings());
        all.addPresetReference(preset);
        all.addPresetReference(nullptr);
        EXPECT_EQ(1, all.getNumPresets());
        EXPECT_EQ(0, preset->getFolderNumber());
    }
    EXPECT_EQ("Shared", owner->getPreset(0)->getName());
}

} // namespace
