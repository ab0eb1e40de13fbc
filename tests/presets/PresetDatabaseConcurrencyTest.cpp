#include "ScratchFolderTest.h"

#include "presets/CBank.h"
#include "presets/CPreset.h"
#include "presets/CSubBank.h"
#include "presets/PresetDatabase.h"

#include <atomic>
#include <thread>

namespace
{

// A library of one bank, one sub-bank "Pads" and one preset "Keep".
class PresetDatabaseConcurrencyTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        writeFile("save/P0/NomPreset", "Bank");
        writeFile("save/P0/B0/NomBanque", "Pads");
        writeFile("save/P0/B0/I0/NomInstrument", "Keep");
    }

    // Makes a preset beside "Keep" and deletes it again, 25 times, then raises done.
    static void churn(PresetDatabase& database, std::atomic<bool>& done)
    {
        for (int i = 0; i < 25; ++i)
        {
            std::string name = "Temp";
            database.createPreset(name, 0, 0);
            database.deletePreset(0, 0, database.getBank(0)->getSubBank(0)->findPreset(name));
        }
        done = true;
    }

    // Walks the tree the way a preset load does, through "All" to the real preset, until done and
    // at least once; then the library holds "Keep" alone again.
    static void walkUntilDone(const PresetDatabase& database, const std::atomic<bool>& done)
    {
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
                EXPECT_EQ(entry->getName(), database.getPresetName(entry->getRealBank(), entry->getRealSubBank(),
                                                                   entry->getRealPreset()));
            }
            ++walks;
        }
    }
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
    PresetDatabase database(settings());
    std::atomic<bool> done {false};
    std::thread writer([&] { churn(database, done); });
    walkUntilDone(database, done);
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
    PresetDatabase database(settings());
    PresetDatabase other(settings());
    ReadAgainCounter counter;
    database.addListener(&counter);

    std::atomic<bool> done {false};
    std::thread writer([&] { churn(other, done); });
    std::thread follower([&] {
        while (!done)
            database.syncWithOtherInstances();
    });
    walkUntilDone(database, done);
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
