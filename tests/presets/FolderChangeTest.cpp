#include "ScratchFolderTest.h"

#include "presets/DiskCalls.h"
#include "presets/FolderChange.h"

#include <string>
#include <vector>

namespace
{

// Records the calls that bring a change to the disk, by kind, and what they name.
class RecordingDiskCalls : public DiskCalls
{
public:
    RecordingDiskCalls() { DiskCalls::install(this); }
    ~RecordingDiskCalls() override { DiskCalls::install(nullptr); }

    int syncFile(int descriptor) override
    {
        calls.push_back("sync file");
        return DiskCalls::syncFile(descriptor);
    }
    int renameNoReplace(const char* from, const char* to) override
    {
        calls.push_back("move to " + std::filesystem::path(to).filename().string());
        return DiskCalls::renameNoReplace(from, to);
    }
    int syncFolder(const char* folder) override
    {
        calls.push_back("sync folder " + std::filesystem::path(folder).filename().string());
        return DiskCalls::syncFolder(folder);
    }
    int syncFileSystem(const char* path) override
    {
        calls.push_back("sync file system");
        return DiskCalls::syncFileSystem(path);
    }

    std::vector<std::string> calls;
};

class FolderChangeTest : public ScratchFolderTest
{
};

// Everything of a new entry is on the disk before its one move, and the folder it enters is synced
// after it; a large entry waits once for its file system instead of once per file.
TEST_F(FolderChangeTest, ANewEntryIsSyncedWholeBeforeItsMoveAndItsParentAfter)
{
    struct Case
    {
        const char* label;
        int presets;
        std::vector<std::string> calls;
    };
    const std::vector<std::string> entered = {"move to B0", "sync folder P0"};
    const auto with = [&entered](std::vector<std::string> calls) {
        calls.insert(calls.end(), entered.begin(), entered.end());
        return calls;
    };
    const std::string file = "sync file";
    const Case cases[] = {
        // the files first, then the folders deepest first, the entry's own last
        {"one preset", 1, with({file, file, file, "sync folder I0", "sync folder (entry)"})},
        {"two presets", 2,
         with({file, file, file, file, file, "sync folder I1", "sync folder I0", "sync folder (entry)"})},
        {"twenty presets", 20, with({"sync file system"})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(userData() / "save");
        writeFile("save/P0/NomPreset", "Bank");
        RecordingDiskCalls disk;
        FolderChange change("save/P0", 'B');
        ASSERT_EQ(0, change.makeFolder(""));
        ASSERT_EQ(0, change.writeFile("NomBanque", "Sub", 64));
        for (int p = 0; p < c.presets; ++p)
        {
            const std::string folder = "I" + std::to_string(p);
            ASSERT_EQ(0, change.makeFolder(folder));
            ASSERT_EQ(0, change.writeFile(folder + "/NomInstrument", "Tone", 64));
            ASSERT_EQ(0, change.writeFile(folder + "/Parametres", "", 64));
        }
        int number = -1;
        ASSERT_EQ(0, change.enter(0, number));
        EXPECT_EQ(0, number);

        for (std::string& call : disk.calls)
            if (call.rfind("sync folder .new.", 0) == 0)
                call = "sync folder (entry)";
        EXPECT_EQ(c.calls, disk.calls);
        EXPECT_EQ("Tone", readFile("save/P0/B0/I0/NomInstrument"));
    }
}

// A removal leaves the listing in one move, and the folder that held the entry is synced before
// any file goes.
TEST_F(FolderChangeTest, ARemovalMovesTheEntryOutAndSyncsItsParentFirst)
{
    writeFile("save/P0/NomPreset", "Bank");
    writeFile("save/P0/B0/NomBanque", "Sub");
    RecordingDiskCalls disk;
    EXPECT_EQ(0, FolderChange::remove("save/P0", "B0", "a sub-bank"));
    ASSERT_EQ(2u, disk.calls.size());
    EXPECT_EQ(0u, disk.calls[0].rfind("move to .gone.", 0)) << disk.calls[0];
    EXPECT_EQ("sync folder P0", disk.calls[1]);
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(userData() / "save/P0"),
                               std::filesystem::directory_iterator()));
}

} // namespace
