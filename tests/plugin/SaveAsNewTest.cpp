#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/ChildRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileCallFailures.h"
#include "tests/support/StoppingDiskCalls.h"

#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

// Every bank with its sub-banks and their presets, as "Bank/Sub/Preset" lines.
std::vector<std::string> listedLibrary()
{
    PresetDatabase* database = VanthorV::getPresetDatabase();
    std::vector<std::string> entries;
    for (int b = 0; b < database->getNumBanks(); ++b)
        for (int s = 0; s < database->getNumSubBanks(b); ++s)
            for (int p = 0; p < database->getNumPresets(b, s); ++p)
                entries.push_back(database->getBankName(b) + "/" + database->getSubBankName(b, s) + "/"
                                  + database->getPresetName(b, s, p));
    return entries;
}

// The user's library: the bank "User" with the sub-bank "Sub" of the presets "Tone" and "Warm".
// The new entries a save as new makes, named Default0, sort before each of them, so the save
// moves the user's folders at each level. It is as a first start leaves it: each entry holds the
// mark that start gave it.
struct UserLibrary
{
    UserLibrary()
    {
        files.writeBank(0, "User");
        files.writeSubBank(0, 0, "Sub");
        files.writePreset(0, 0, 0, "Tone", "VOLUME 5.000000e-01\n");
        files.writePreset(0, 0, 1, "Warm", "VOLUME 2.500000e-01\n");
        const HostedInstance first;
    }

    std::map<std::string, std::string> tree() const
    {
        return FileBytes::treeOf(save().getFullPathName().toStdString());
    }
    juce::File save() const { return scratch.getUserData().getChildFile("save"); }

    ScratchFolders scratch;
    PresetLibraryFiles files {scratch.getUserData()};
    const std::vector<std::string> entries = {"User/Sub/Tone", "User/Sub/Warm"};
};

struct Level
{
    const char* label;
    int (*save)(VanthorV&);
};

const Level kLevels[] = {
    {"new bank", [](VanthorV& plugin) { return plugin.saveAsNewBank(); }},
    {"new sub-bank", [](VanthorV& plugin) { return plugin.saveAsNewSubBank(plugin.entryAt(0)); }},
    {"new preset", [](VanthorV& plugin) { return plugin.saveAsNewPreset(plugin.entryAt(0, 0)); }},
};

// A save as new whose calls under the library fail in turn, each one alone (a folder that cannot
// be made, a name file or the preset file that cannot be renamed into place, a folder that cannot
// move): the save answers 1 and logs why, the library is as it was byte for byte, the selection
// is where it was, and a new start lists the user's entries and nothing new. A save that meets no
// failure makes its entry.
TEST(SaveAsNew, ASaveWhoseStepFailsLeavesTheLibraryAsItWas)
{
    for (const Level& level : kLevels)
        for (int failing = 1;; ++failing)
        {
            SCOPED_TRACE(std::string(level.label) + ", call " + std::to_string(failing));
            const UserLibrary library;
            int answer = 0;
            int failed = 0;
            {
                HostedInstance instance;
                instance.plugin().selectPresetAt(0, 0, 1, true);
                const std::map<std::string, std::string> before = library.tree();
                CapturingLogger log;
                {
                    const FileCallFailures failures("/save/", [failing](int count) { return count == failing; });
                    answer = level.save(instance.plugin());
                    failed = failures.failed();
                }
                if (failed == 0)
                {
                    EXPECT_EQ(0, answer);
                    EXPECT_GT(failing, 1) << "the save meets calls that can fail";
                    EXPECT_EQ(library.entries.size() + 1, listedLibrary().size());
                    break;
                }
                EXPECT_EQ(1, answer);
                EXPECT_TRUE(log.holds("Cannot ")) << log.lines.joinIntoString("\n");
                EXPECT_EQ(before, library.tree());
                EXPECT_EQ(0, instance.plugin().getCurrentBankIndex());
                EXPECT_EQ(0, instance.plugin().getCurrentSubBankIndex());
                EXPECT_EQ(1, instance.plugin().getCurrentPresetIndex());
            }
            HostedInstance next;
            EXPECT_EQ(library.entries, listedLibrary());
        }
}

// The disk is full: with no room for a name file, or room for the name files but not for the
// preset, a save as new answers 1, and the next start lists the user's entries and no empty new
// one.
TEST(SaveAsNew, ASaveOnAFullDiskHidesNothing)
{
    for (const Level& level : kLevels)
        for (const rlim_t room : {rlim_t {0}, rlim_t {64}})
        {
            SCOPED_TRACE(std::string(level.label) + ", room for " + std::to_string(room) + " bytes");
            const UserLibrary library;
            const std::map<std::string, std::string> before = library.tree();
            const childrun::Outcome save = childrun::run([&] {
                HostedInstance instance;
                instance.plugin().selectPresetAt(0, 0, 0, true);
                childrun::limitFileSize(room);
                return std::to_string(level.save(instance.plugin()));
            });
            ASSERT_TRUE(save.finished);
            EXPECT_EQ("1", save.answer);
            EXPECT_TRUE(save.logHolds("Cannot write the file (File too large)")) << save.log.joinIntoString("\n");
            EXPECT_EQ(before, library.tree());

            HostedInstance next;
            EXPECT_EQ(library.entries, listedLibrary());
        }
}

// A save as new stopped at any step of its disk calls, as a kill or a power cut stops it: the next
// start lists the user's entries and either nothing new or the new entry holding the saved sound
// (a value set before the save reads back from it), never the new entry with another sound.
TEST(SaveAsNew, ASaveStoppedAtAnyStepLeavesNoNewEntryOrOneWithTheSavedSound)
{
    constexpr float kSavedValue = 0.625f;
    for (const Level& level : kLevels)
        for (int step = 1;; ++step)
        {
            SCOPED_TRACE(std::string(level.label) + ", stopped at step " + std::to_string(step));
            const UserLibrary library;
            const childrun::Outcome save = childrun::run([&] {
                HostedInstance instance;
                instance.plugin().selectPresetAt(0, 0, 1, true);
                instance.plugin().setParameter(0, kSavedValue);
                const StoppingDiskCalls stopping(step);
                return std::to_string(level.save(instance.plugin()));
            });

            HostedInstance next;
            const std::vector<std::string> listed = listedLibrary();
            PresetDatabase* database = VanthorV::getPresetDatabase();
            int madeBank = -1, madeSubBank = -1, madePreset = -1;
            for (int b = 0; b < database->getNumBanks(); ++b)
                for (int s = 0; s < database->getNumSubBanks(b); ++s)
                    for (int p = 0; p < database->getNumPresets(b, s); ++p)
                    {
                        const std::string entry = database->getBankName(b) + "/" + database->getSubBankName(b, s)
                                                  + "/" + database->getPresetName(b, s, p);
                        if (std::find(library.entries.begin(), library.entries.end(), entry) == library.entries.end())
                            madeBank = b, madeSubBank = s, madePreset = p;
                    }
            EXPECT_EQ(library.entries.size() + (madeBank >= 0 ? 1 : 0), listed.size())
                << ::testing::PrintToString(listed);
            if (madeBank >= 0)
            {
                next.plugin().selectPresetAt(0, 0, 0, true);
                next.plugin().selectPresetAt(madeBank, madeSubBank, madePreset, true);
                EXPECT_EQ(kSavedValue, next.plugin().getParameter(0));
            }
            if (save.finished)
            {
                EXPECT_EQ("0", save.answer);
                EXPECT_GE(madeBank, 0);
                EXPECT_GT(step, 1);
                break;
            }
        }
}

} // namespace
