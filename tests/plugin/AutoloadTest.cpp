#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"

#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using plugintest::BankFileBuilder;
using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

class AutoloadTest : public ::testing::Test
{
protected:
    AutoloadTest()
    {
        PresetLibraryFiles files(scratch.getUserData());
        files.writeBank(0, "Fix");
        files.writeSubBank(0, 0, "A");
        files.writePreset(0, 0, 0, "a0", "VOLUME 5.0e-01\n");
    }

    juce::File autoloadFolder() const { return scratch.getUserData().getChildFile("autoload"); }

    static std::vector<std::string> bankNames()
    {
        PresetDatabase* database = VanthorV::getPresetDatabase();
        std::vector<std::string> names;
        for (int bank = 0; bank < database->getNumBanks(); ++bank)
            names.push_back(database->getBankName(bank));
        return names;
    }

    ScratchFolders scratch;
};

// Also when the import had to make the name fit for the library ("My Pad" becomes My_Pad): the
// file is known by the name the import gave its bank.
TEST_F(AutoloadTest, BankNamedLikeItsFileIsImportedOnce)
{
    BankFileBuilder::simpleBank("Pads").writeTo(autoloadFolder().getChildFile("Pads.vanvbank"));
    BankFileBuilder::simpleBank("My Pad").writeTo(autoloadFolder().getChildFile("My Pad.vanvbank"));
    BankFileBuilder::simpleBank("Other").writeTo(autoloadFolder().getChildFile("Pads.txt"));

    for (int start = 0; start < 3; ++start)
    {
        HostedInstance instance;
        EXPECT_EQ((std::vector<std::string> {"Fix", "My_Pad", "Pads"}), bankNames()) << "start " << start;
    }
    EXPECT_TRUE(autoloadFolder().getChildFile("Pads.vanvbank").existsAsFile());
    EXPECT_TRUE(autoloadFolder().getChildFile("My Pad.vanvbank").existsAsFile());
}

TEST_F(AutoloadTest, BankNamedUnlikeItsFileGetsAUniqueNameAtEveryStart)
{
    BankFileBuilder::simpleBank("Strings").writeTo(autoloadFolder().getChildFile("Pads.vanvbank"));

    HostedInstance first;
    HostedInstance second;

    EXPECT_EQ((std::vector<std::string> {"Fix", "Strings", "Strings0"}), bankNames());
}

TEST_F(AutoloadTest, MissingOrEmptyFolderChangesNothing)
{
    {
        HostedInstance instance;
        EXPECT_EQ((std::vector<std::string> {"Fix"}), bankNames());
    }
    autoloadFolder().createDirectory();
    HostedInstance instance;
    EXPECT_EQ((std::vector<std::string> {"Fix"}), bankNames());
}

} // namespace
