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

TEST_F(CSubBankTest, RenumberingSortsInByteOrderAndKeepsEqualNamesInOrder)
{
    CSubBank subBank(settings());
    for (const char* name : {"Lead", "bass", "Arp"})
        addPreset(subBank, name);
    for (int i = 0; i < 3; ++i)
        writeFile(kParentBankPath + "/B0/I" + std::to_string(i) + "/Parametres", "from I" + std::to_string(i));

    subBank.renumberPresetFolders(kParentBankPath, 0);

    struct Expected
    {
        const char* name;
        const char* formerFolder;
    };
    const std::vector<Expected> expected = {{"Arp", "from I2"}, {"Lead", "from I0"}, {"bass", "from I1"}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(expected[i].name, subBank.getPreset(i)->getName());
        EXPECT_EQ(i, subBank.getPreset(i)->getFolderNumber());
        EXPECT_EQ(expected[i].name, presetFile(i, "NomInstrument"));
        EXPECT_EQ(expected[i].formerFolder, presetFile(i, "Parametres"));
    }

    CSubBank twins(settings());
    CPreset* first = addPreset(twins, "Same");
    CPreset* second = addPreset(twins, "Same");
    addPreset(twins, "Above");
    twins.renumberPresetFolders(kParentBankPath, 0);
    EXPECT_EQ(first, twins.getPreset(1));
    EXPECT_EQ(second, twins.getPreset(2));
}

TEST_F(CSubBankTest, RemovingAPresetDeletesItsFolderButNotTheNode)
{
    CSubBank subBank(settings());
    for (const char* name : {"A", "B", "C"})
        addPreset(subBank, name);
    CPreset* removed = subBank.getPreset(1);

    EXPECT_EQ(0, subBank.removePreset(kParentBankPath, 0, 1));
    EXPECT_EQ(2, subBank.getNumPresets());
    EXPECT_FALSE(exists(kParentBankPath + "/B0/I1"));
    EXPECT_EQ("B", removed->getName());
    delete removed;

    subBank.renumberPresetFolders(kParentBankPath, 0);
    EXPECT_EQ("C", presetFile(1, "NomInstrument"));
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
