#include "ScratchFolderTest.h"

#include "presets/DiskCalls.h"
#include "presets/FolderChange.h"

#include <cerrno>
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
        if (!fileSystemSyncFails)
            return DiskCalls::syncFileSystem(path);
        errno = EOPNOTSUPP;
        return -1;
    }

    bool fileSystemSyncFails = false;
    std::vector<std::string> calls;
};

class FolderChangeTest : public ScratchFolderTest
{
};

// Everything of a new entry is on the disk before its one move, and the folder it enters is synced
// after it; a large entry waits once for its file system instead of once per file, and file by
// file where its file system does not honour that wait or the wait fails.
TEST_F(FolderChangeTest, ANewEntryIsSyncedWholeBeforeItsMoveAndItsParentAfter)
{
    struct Case
    {
        const char* label;
        int presets;
        bool fileSystemSyncFails;
        std::vector<std::string> calls;
    };
    // the files first, then the folders deepest first, the entry's own last
    const auto oneByOne = [](int presets) {
        std::vector<std::string> calls(1 + 2 * static_cast<std::size_t>(presets), "sync file");
        for (int p = presets - 1; p >= 0; --p)
            calls.push_back("sync folder I" + std::to_string(p));
        calls.push_back("sync folder (entry)");
        return calls;
    };
    const auto with = [](std::vector<std::string> first, const std::vector<std::string>& then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    const std::vector<std::string> entered = {"move to B0", "sync folder P0"};
    const Case cases[] = {
        {"one preset", 1, false, with(oneByOne(1), entered)},
        {"two presets", 2, false, with(oneByOne(2), entered)},
        {"twenty presets", 20, false, with({"sync file system"}, entered)},
        {"twenty presets, the file system's wait refused", 20, true,
         with(with({"sync file system"}, oneByOne(20)), entered)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(userData() / "save");
        writeFile("save/P0/NomPreset", "Bank");
        RecordingDiskCalls disk;
        disk.fileSystemSyncFails = c.fileSystemSyncFails;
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

// One wait on a file system is trusted only where it brings every file to the disk and reports
// one that could not be written: not on FUSE, nor on a kernel before 5.8.
TEST(FileSystemSync, IsTrustedWhereItWritesBackAndReportsFailures)
{
    constexpr long kExt4 = 0xEF53;
    constexpr long kFuse = 0x65735546;
    struct Case
    {
        const char* label;
        long fileSystem;
        const char* release;
        bool honoured;
    };
    const Case cases[] = {
        {"ext4 on a current kernel", kExt4, "6.1.0-18-amd64", true},
        {"ext4 on the first kernel that reports", kExt4, "5.8.0", true},
        {"ext4 on the kernel before", kExt4, "5.7.19", false},
        {"ext4 on an old major", kExt4, "4.19.0-26-amd64", false},
        {"FUSE on a current kernel", kFuse, "6.1.0-18-amd64", false},
        {"a release that does not read", kExt4, "unknown", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.honoured, DiskCalls::honoursFileSystemSync(c.fileSystem, c.release)) << c.label;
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
