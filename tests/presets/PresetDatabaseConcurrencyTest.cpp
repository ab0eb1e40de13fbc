#include "ScratchFolderTest.h"

#include "presets/CBank.h"
#include "presets/CPreset.h"
#include "presets/CSubBank.h"
#include "presets/PresetDatabase.h"

#include <atomic>
#include <thread>

namespace
{

class PresetDatabaseConcurrencyTest : public ScratchFolderTest
{
};

// Counts the trees read again from the folders that took the place of the one held.
class ReadAgainCounter : public PresetTreeListener
{
public:
    void banksChanged() override { ++trees; }
    void subBanksChanged() override {}
    void presetsChanged() override {}

    std::atomic<int> trees {0};
};

// One thread creates and deletes presets while another walks the tree the way a preset load
// does, through "All" to the real preset: no reader may meet a node that is being freed.
TEST_F(PresetDatabaseConcurrencyTest, ReadersNeverMeetFreedNodes)
{
    writeFile("save/P0/NomPreset", "Bank");
    writeFile("save/P0/B0/NomBanque", "Pads");
    writeFile("save/P0/B0/I0/NomInstrument", "Keep");
    PresetDatabase database(settings());

    std::atomic<bool> done {false};
    std::thread writer([&] {
        for (int i = 0; i < 25; ++i)
        {
            std::string name = "Temp";
            database.createPreset(name, 0, 0);
            database.deletePreset(0, 0, database.getBank(0)->getSubBank(0)->findPreset(name));
        }
        done = true;
    });

    int walks = 0;
    while (!done || walks == 0)
    {
        const os::ScopedLock guard(PresetDatabase::getLock());
        const int all = database.getNumBanks();
        const CSubBank* pads = database.getBank(all)->getSubBank(0);
        ASSERT_NE(nullptr, pads);
        for (int p = 0; p < pads->getNumPresets(); ++p)
        {
            const CPreset* entry = pads->getPreset(p);
            EXPECT_EQ(entry->getName(),
                      database.getPresetName(entry->getRealBank(), entry->getRealSubBank(), entry->getRealPreset()));
        }
        ++walks;
    }
    writer.join();
    EXPECT_EQ(1, database.getNumPresets(0, 0));
    EXPECT_EQ("Keep", database.getPresetName(database.getNumBanks(), 0, 0));
}

// A second library object stands in for another process, with its own descriptor of the lock
// file and its own picture of the library: it makes and deletes presets while a thread of this one
// follows its changes as an instance's loader does, and this thread walks the tree as a preset
// load does. No reader meets a node that is being freed, and once the other is done, a last look
// leaves this picture as the other's.
TEST_F(PresetDatabaseConcurrencyTest, AnotherProcessesChangesAreFollowedWhileReadersWalkTheTree)
{
    writeFile("save/P0/NomPreset", "Bank");
    writeFile("save/P0/B0/NomBanque", "Pads");
    writeFile("save/P0/B0/I0/NomInstrument", "Keep");
    PresetDatabase database(settings());
    PresetDatabase other(settings());
    ReadAgainCounter counter;
    database.addListener(&counter);

    std::atomic<bool> done {false};
    std::thread writer([&] {
        for (int i = 0; i < 25; ++i)
        {
            std::string name = "Temp";
            other.createPreset(name, 0, 0);
            other.deletePreset(0, 0, other.getBank(0)->getSubBank(0)->findPreset(name));
        }
        done = true;
    });
    std::thread follower([&] {
        while (!done)
            database.syncWithOtherInstances();
    });

    int walks = 0;
    while (!done || walks == 0)
    {
        const os::ScopedLock guard(PresetDatabase::getLock());
        const int all = database.getNumBanks();
        const CSubBank* pads = database.getBank(all)->getSubBank(0);
        ASSERT_NE(nullptr, pads);
        for (int p = 0; p < pads->getNumPresets(); ++p)
        {
            const CPreset* entry = pads->getPreset(p);
            EXPECT_EQ(entry->getName(),
                      database.getPresetName(entry->getRealBank(), entry->getRealSubBank(), entry->getRealPreset()));
        }
        ++walks;
    }
    writer.join();
    follower.join();
    EXPECT_TRUE(database.syncWithOtherInstances());
    EXPECT_GT(counter.trees, 0);
    EXPECT_FALSE(PresetDatabase::isBehindOtherInstances());
    EXPECT_EQ(1, database.getNumPresets(0, 0));
    EXPECT_EQ("Keep", database.getPresetName(database.getNumBanks(), 0, 0));
    database.removeListener(&counter);
}

} // namespace
