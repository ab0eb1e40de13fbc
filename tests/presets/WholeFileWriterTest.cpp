#include "presets/WholeFileWriter.h"

#include "presets/DiskCalls.h"
#include "tests/presets/ScratchFolderTest.h"
#include "tests/support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Records the calls that put a file on the disk, in order, and makes the one named fail with EIO.
class RecordingWriteCalls : public DiskCalls
{
public:
    RecordingWriteCalls() { DiskCalls::install(this); }
    ~RecordingWriteCalls() override { DiskCalls::install(nullptr); }

    ssize_t write(int descriptor, const void* data, std::size_t size) override
    {
        // a write taken in several calls is one step
        if (calls.empty() || calls.back() != "write")
            calls.push_back("write");
        return fails("write") ? -1 : DiskCalls::write(descriptor, data, size);
    }
    int syncFile(int descriptor) override
    {
        calls.push_back("sync file");
        return fails("sync file") ? -1 : DiskCalls::syncFile(descriptor);
    }
    int rename(const char* from, const char* to) override
    {
        calls.push_back("rename to " + std::string(to));
        return fails("rename") ? -1 : DiskCalls::rename(from, to);
    }
    int syncFolder(const char* folder) override
    {
        calls.push_back("sync folder " + std::string(folder));
        return fails("sync folder") ? -1 : DiskCalls::syncFolder(folder);
    }

    std::string failing;
    std::vector<std::string> calls;

private:
    bool fails(const std::string& call) const
    {
        if (call != failing)
            return false;
        errno = EIO;
        return true;
    }
};

class WholeFileWriterTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        fs::create_directories(folder());
    }

    fs::path folder() const { return userData() / "files"; }

    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder()))
            found.insert(entry.path().filename().string());
        return found;
    }
};

// Where the file lands: in its own place, or where a link (or a chain of links, relative or
// absolute) leads, also where the file led to does not exist yet; a name of the longest length a
// folder takes gets a temporary file whose name fits too. Links stay links, and nothing but the
// files written is left.
TEST_F(WholeFileWriterTest, WritesWhereTheTargetLeadsAndLeavesNothingBeside)
{
    struct Case
    {
        const char* label;
        std::string target;
        std::string written; // the file that ends up with the bytes
        std::vector<std::pair<std::string, std::string>> links; // link name, what it holds
    };
    const std::string longest(255, 'x');
    const Case cases[] = {
        {"a plain file", "plain.dat", "plain.dat", {}},
        {"the longest name", longest, longest, {}},
        {"a relative link", "link.dat", "real.dat", {{"link.dat", "real.dat"}}},
        {"a chain of links", "first.dat", "real.dat", {{"first.dat", "second.dat"}, {"second.dat", "sub/../real.dat"}}},
        {"an absolute link to a file not there yet", "ahead.dat", "later.dat", {{"ahead.dat", "<folder>/later.dat"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        fs::remove_all(folder());
        fs::create_directories(folder() / "sub");
        std::set<std::string> expected {"sub", c.written};
        for (const auto& [name, leadsTo] : c.links)
        {
            std::string target = leadsTo;
            if (target.rfind("<folder>", 0) == 0)
                target = folder().string() + target.substr(8);
            fs::create_symlink(target, folder() / name);
            expected.insert(name);
        }

        CapturingLogger log;
        ASSERT_TRUE(WholeFileWriter::writeFile((folder() / c.target).string(), "new bytes"));
        EXPECT_EQ("new bytes", read(folder() / c.written));
        for (const auto& [name, leadsTo] : c.links)
            EXPECT_TRUE(fs::is_symlink(folder() / name)) << name;
        EXPECT_EQ(expected, names());
        EXPECT_TRUE(log.lines.isEmpty()) << log.lines.joinIntoString("\n");
    }
}

// A file it replaces keeps its permission bits; a new file gets the ones a new file gets.
TEST_F(WholeFileWriterTest, KeepsThePermissionsOfTheFileItReplaces)
{
    const fs::path file = folder() / "kept.dat";
    std::ofstream(file) << "old";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WholeFileWriter::writeFile(file.string(), "new"));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
              fs::status(file).permissions());

    const mode_t mask = ::umask(0);
    ::umask(mask);
    const fs::path fresh = folder() / "fresh.dat";
    ASSERT_TRUE(WholeFileWriter::writeFile(fresh.string(), "new"));
    EXPECT_EQ(static_cast<fs::perms>(0644 & ~mask), fs::status(fresh).permissions());
}

// A write that is given up, by the caller or by a failure, leaves the target as it was, and only
// a failure says so in the log, naming the file and the reason.
TEST_F(WholeFileWriterTest, AWriteGivenUpLeavesTheTargetAsItWas)
{
    const fs::path file = folder() / "target.dat";
    std::ofstream(file) << "old";

    CapturingLogger log;
    {
        WholeFileWriter abandoned(file.string());
        ASSERT_TRUE(abandoned.open());
        ASSERT_TRUE(abandoned.write("new", 3));
        ASSERT_TRUE(abandoned.flush());
        abandoned.abandon();
        EXPECT_FALSE(abandoned.commit());
    }
    {
        WholeFileWriter dropped(file.string());
        ASSERT_TRUE(dropped.open());
        ASSERT_TRUE(dropped.write("new", 3));
    }
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.joinIntoString("\n");

    fs::create_directories(folder() / "folder.dat" / "inside");
    EXPECT_FALSE(WholeFileWriter::writeFile((folder() / "folder.dat").string(), "new"));
    EXPECT_EQ(juce::StringArray("Cannot write the file (Is a directory): " + juce::String((folder() / "folder.dat").string())),
              log.lines);

    EXPECT_EQ("old", read(file));
    EXPECT_EQ((std::set<std::string> {"folder.dat", "target.dat"}), names());
}

// The bytes are on the disk before they take the old file's place, and the rename is on the disk
// before the write counts as done: write, sync of the file, rename, sync of the folder the file
// is in, which for a link is the folder it leads into.
TEST_F(WholeFileWriterTest, SyncsTheFileBeforeTheRenameAndTheFolderAfterIt)
{
    const fs::path other = userData() / "other";
    fs::create_directories(other);
    fs::create_symlink(other / "real.dat", folder() / "link.dat");
    const std::string large(100000, 'x');
    struct Case
    {
        const char* label;
        fs::path target;
        fs::path written;
        std::string bytes;
    };
    const Case cases[] = {
        {"a new file", folder() / "new.dat", folder() / "new.dat", "new bytes"},
        {"a file of many writes", folder() / "large.dat", folder() / "large.dat", large},
        {"a link into another folder", folder() / "link.dat", other / "real.dat", "linked bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        RecordingWriteCalls disk;
        ASSERT_TRUE(WholeFileWriter::writeFile(c.target.string(), c.bytes));
        const std::vector<std::string> expected {"write", "sync file", "rename to " + c.written.string(),
                                                 "sync folder " + c.written.parent_path().string()};
        EXPECT_EQ(expected, disk.calls);
        EXPECT_EQ(c.bytes, read(c.written));
    }
}

// Files that change together are finished first: each is whole and synced beside its target,
// which stays as it was until the commits, which only rename; a finished file given up instead
// leaves its target as it was and nothing beside it.
TEST_F(WholeFileWriterTest, FinishedFilesWaitBesideTheirTargetsForTheirCommits)
{
    const fs::path first = folder() / "first.dat";
    const fs::path second = folder() / "second.dat";
    std::ofstream(first) << "old first";
    std::ofstream(second) << "old second";
    RecordingWriteCalls disk;
    {
        WholeFileWriter one(first.string());
        WholeFileWriter two(second.string());
        ASSERT_TRUE(one.open() && one.write("new first", 9) && one.finish());
        ASSERT_TRUE(two.open() && two.write("new second", 10) && two.finish());
        EXPECT_EQ((std::vector<std::string> {"write", "sync file", "write", "sync file"}), disk.calls);
        EXPECT_EQ("old first", read(first));
        EXPECT_EQ("old second", read(second));
        EXPECT_EQ(4u, names().size()) << "each file waits beside its target";
        EXPECT_FALSE(one.write("more", 4)) << "a finished file takes no more bytes";

        disk.calls.clear();
        EXPECT_TRUE(one.commit());
        EXPECT_TRUE(two.commit());
        const std::string synced = "sync folder " + folder().string();
        EXPECT_EQ((std::vector<std::string> {"rename to " + first.string(), synced, "rename to " + second.string(), synced}),
                  disk.calls);
    }
    EXPECT_EQ("new first", read(first));
    EXPECT_EQ("new second", read(second));
    {
        WholeFileWriter dropped(first.string());
        ASSERT_TRUE(dropped.open() && dropped.write("dropped", 7) && dropped.finish());
        dropped.abandon();
        EXPECT_FALSE(dropped.commit());
    }
    EXPECT_EQ("new first", read(first));
    EXPECT_EQ((std::set<std::string> {"first.dat", "second.dat"}), names());
}

// A write that the disk refuses at any step before the rename leaves the old file byte for byte,
// nothing beside it and a line in the log, and is answered as a failure. Once the rename has put
// the new file in place the write is done: a folder that cannot be synced after it is logged, and
// the write is answered as written.
TEST_F(WholeFileWriterTest, AFailedWriteOrSyncKeepsTheOldFile)
{
    const fs::path file = folder() / "kept.dat";
    const juce::String notWritten = "Cannot write the file (Input/output error): " + juce::String(file.string());
    const juce::String notSynced = "Cannot sync the folder after the file took its place (Input/output error); the "
                                   "file is written: "
                                   + juce::String(file.string());
    struct Case
    {
        const char* failing;
        bool written;
        const char* left;
        juce::String logged;
    };
    const Case cases[] = {
        {"write", false, "old", notWritten},
        {"sync file", false, "old", notWritten},
        {"rename", false, "old", notWritten},
        {"sync folder", true, "new", notSynced},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.failing);
        std::ofstream(file, std::ios::trunc) << "old";
        RecordingWriteCalls disk;
        disk.failing = c.failing;
        CapturingLogger log;
        EXPECT_EQ(c.written, WholeFileWriter::writeFile(file.string(), "new"));
        EXPECT_EQ(c.left, read(file));
        EXPECT_EQ(std::set<std::string> {"kept.dat"}, names());
        EXPECT_EQ(juce::StringArray(c.logged), log.lines);
    }
}

// A file that already holds exactly the bytes is left as it is, with no sync and no rename; any
// other content, one byte more or less included, is written.
TEST_F(WholeFileWriterTest, AFileThatWouldNotChangeIsNotWrittenAgain)
{
    const std::string old = "header\n" + std::string(50000, 'v') + "\nend\n";
    struct Case
    {
        const char* label;
        std::string bytes;
        bool written;
    };
    const Case cases[] = {
        {"the same bytes", old, false},
        {"the last byte changed", old.substr(0, old.size() - 1) + "!", true},
        {"one byte less", old.substr(0, old.size() - 1), true},
        {"one byte more", old + "!", true},
        {"no bytes", "", true},
    };
    const fs::path file = folder() / "same.dat";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::ofstream(file, std::ios::trunc) << old;
        struct stat info {};
        ASSERT_EQ(0, ::stat(file.c_str(), &info));
        RecordingWriteCalls disk;
        ASSERT_TRUE(WholeFileWriter::writeFile(file.string(), c.bytes));
        EXPECT_EQ(c.bytes, read(file));
        struct stat after {};
        ASSERT_EQ(0, ::stat(file.c_str(), &after));
        EXPECT_EQ(!c.written, after.st_ino == info.st_ino) << "a file written takes the old one's place";
        EXPECT_EQ(c.written, std::find(disk.calls.begin(), disk.calls.end(), "sync file") != disk.calls.end());
        EXPECT_EQ(std::set<std::string> {"same.dat"}, names());
    }
}

// An entry that its reader does not take, being no regular file or larger than the size given, is
// never written over: the write fails with a line in the log, and the entry stays.
TEST_F(WholeFileWriterTest, NeverWritesOverAnEntryItsReaderDoesNotTake)
{
    const fs::path fifo = folder() / "fifo.dat";
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0644));
    const fs::path large = folder() / "large.dat";
    std::ofstream(large) << std::string(101, 'x');
    struct Case
    {
        fs::path target;
        std::uint64_t maxReplacedSize;
        const char* reason;
    };
    const Case cases[] = {
        {fifo, WholeFileWriter::kNoSizeLimit, "Not a regular file"},
        {large, 100, "Larger than 100 bytes, so not read"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target.filename().string());
        CapturingLogger log;
        EXPECT_FALSE(WholeFileWriter::writeFile(c.target.string(), "new", c.maxReplacedSize));
        EXPECT_EQ(juce::StringArray("Cannot write the file (" + juce::String(c.reason) + "): " + juce::String(c.target.string())),
                  log.lines);
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(std::string(101, 'x'), read(large));
    EXPECT_TRUE(WholeFileWriter::writeFile(large.string(), "new", 101)) << "a file at the size given is replaced";
    EXPECT_EQ((std::set<std::string> {"fifo.dat", "large.dat"}), names());
}

} // namespace
