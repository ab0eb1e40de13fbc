/*
 * Checks that a bank's list of sub-banks and its folders on disk stay in step while sub-banks are
 * added, sorted and removed. A sub-bank keeps the folder number it got when it was added, so
 * sorting changes list positions only and removal leaves a gap in the numbers. Tests therefore
 * tell the list index from the folder number throughout. The fixture makes a new bank in a scratch
 * folder for each test.
 */
#include "ScratchFolderTest.h"

#include "presets/CBank.h"
#include "presets/CPreset.h"
#include "presets/CSubBank.h"
#include "presets/FolderTree.h"

#include <vector>

namespace
{

const std::string kBankPath = "save/P0";

class CBankTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        writeFile(kBankPath + "/NomPreset", "Synths");
        bank = std::make_unique<CBank>(settings());
    }

    void TearDown() override
    {
        // The bank goes before the base class ends the scratch setup it works with.
        bank.reset();
        ScratchFolderTest::TearDown();
    }

    // Adds sub-banks with their folders, each holding one preset named after it.
    void addSubBanks(const std::vector<std::string>& names)
    {
        for (const std::string& name : names)
        {
            auto* subBank = new CSubBank(settings());
            subBank->setName(name);
            // The sub-bank must join the bank before the preset is stored, because the preset's
            // path needs the folder number that the sub-bank has from then on.
            bank->addSubBank(subBank, kBankPath, true);
            auto* preset = new CPreset();
            preset->setName(name + "Preset");
            subBank->addPreset(preset, kBankPath, subBank->getFolderNumber(), true);
        }
    }

    std::string subBankNameFile(int number) const
    {
        return readFile(kBankPath + "/B" + std::to_string(number) + "/NomBanque");
    }

    std::unique_ptr<CBank> bank;
};

TEST_F(CBankTest, SortingOrdersTheListAndEveryEntryKeepsItsFolder)
{
    addSubBanks({"Pads", "Bass", "Leads"});
    ASSERT_EQ("Pads", subBankNameFile(0));

    bank->sortSubBanks();

    const std::vector<std::string> expected = {"Bass", "Leads", "Pads"};
    // Pads, Bass and Leads were added as folders 0, 1 and 2; in sorted order Bass, Leads, Pads
    // that reads 1, 2, 0.
    const std::vector<int> folders = {1, 2, 0};
    ASSERT_EQ(3, bank->getNumSubBanks());
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(expected[i], bank->getSubBank(i)->getName());
        EXPECT_EQ(folders[i], bank->getSubBank(i)->getFolderNumber());
        // The name on disk is looked up by folder number, which shows that sorting moved neither
        // the folders nor their contents.
        EXPECT_EQ(expected[i], subBankNameFile(folders[i]));
        EXPECT_EQ(expected[i] + "Preset",
                  readFile(kBankPath + "/B" + std::to_string(folders[i]) + "/I0/NomInstrument"));
    }
}

TEST_F(CBankTest, RemovingASubBankTakesOutItsFolderAndLeavesTheOthersWhereTheyAre)
{
    addSubBanks({"Bass", "Leads", "Pads"});
    // Kept before the removal, which takes the entry out of the list without deleting the object;
    // that is left to the caller.
    CSubBank* leads = bank->getSubBank(1);

    EXPECT_EQ(0, bank->removeSubBank(kBankPath, 1));
    delete leads;

    EXPECT_EQ(2, bank->getNumSubBanks());
    EXPECT_FALSE(exists(kBankPath + "/B1"));
    EXPECT_EQ("Pads", subBankNameFile(2));
    // B2 is not renumbered to close the gap, so the numbers found are 0 and 2.
    EXPECT_EQ((std::vector<int> {0, 2}),
              FolderTree::listEntries(settings(), kBankPath, 'B', FolderTree::kSubBankNameFile, true));
    // nothing hidden is left behind
    EXPECT_EQ(3, std::distance(std::filesystem::directory_iterator(userData() / kBankPath),
                               std::filesystem::directory_iterator()));
    // Two sub-banks remain, so index 2 is out of range even though a folder B2 exists.
    EXPECT_EQ(-1, bank->removeSubBank(kBankPath, 2));
    EXPECT_EQ(-1, bank->deleteSubBankFolder(kBankPath, -1));
}

TEST_F(CBankTest, LooksUpSubBanksByExactName)
{
    // Two names that differ only in case are two sub-banks, and neither answers to a third
    // spelling.
    addSubBanks({"Bass", "bass"});
    EXPECT_EQ(0, bank->findSubBank("Bass"));
    EXPECT_EQ(1, bank->findSubBank("bass"));
    EXPECT_EQ(-1, bank->findSubBank("BASS"));
    EXPECT_EQ(nullptr, bank->getSubBank(-1));
    EXPECT_EQ(nullptr, bank->getSubBank(2));
    EXPECT_EQ("Bank?", CBank(settings()).getName());
    EXPECT_EQ("0000", bank->getVersion());
}

TEST_F(CBankTest, WritesOnlyBelowTheScratchFolders)
{
    addSubBanks({"Pads", "Bass"});
    bank->sortSubBanks();
    // After sorting, index 0 is Bass in folder B1, so B0 with Pads must survive the removal.
    CSubBank* bass = bank->getSubBank(0);
    bank->removeSubBank(kBankPath, 0);
    delete bass;

    EXPECT_EQ((temp() / "ambt.dat").string(), settings()->getCacheFilePath());
    EXPECT_TRUE(std::filesystem::is_empty(home()));
    // Looks one level above the user data, where a path built wrongly would leave its files.
    for (const auto& entry : std::filesystem::directory_iterator(userData().parent_path()))
    {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "data" || name == "temp" || name == "home") << name;
    }
    EXPECT_EQ("Pads", subBankNameFile(0));
}

} // namespace
