#include "ScratchFolderTest.h"
#include "tests/support/CapturingLogger.h"

#include "presets/DiskCalls.h"
#include "presets/EntryMark.h"
#include "presets/FolderTree.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{

class EntryMarkTest : public ScratchFolderTest
{
protected:
    std::vector<std::string> makeFolders(int count) const
    {
        std::vector<std::string> folders;
        for (int i = 0; i < count; ++i)
        {
            folders.push_back("save/P0/B0/I" + std::to_string(i));
            std::filesystem::create_directories(userData() / folders.back());
        }
        return folders;
    }

    std::filesystem::path markFile(const std::string& folder) const
    {
        return userData() / folder / FolderTree::kEntryMarkFile;
    }
};

// Writes of the files in one folder fail, as on a full disk.
class FailingMarkWrites : public DiskCalls
{
public:
    explicit FailingMarkWrites(std::string folder) : folder(std::move(folder)) { DiskCalls::install(this); }
    ~FailingMarkWrites() override { DiskCalls::install(nullptr); }

    ssize_t write(int descriptor, const void* data, std::size_t size) override
    {
        char path[4096] {};
        const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
        const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
        if (length > 0 && std::string(path, (std::size_t)length).find(folder + "/") != std::string::npos)
        {
            errno = ENOSPC;
            return -1;
        }
        return DiskCalls::write(descriptor, data, size);
    }

private:
    std::string folder;
};

// A mark reads back from its own bytes only: anything else in its place, a file of other bytes or
// no file at all, is no mark, and reads as none without holding the reader.
TEST_F(EntryMarkTest, AMarkReadsBackOnlyFromItsOwnBytes)
{
    const std::uint64_t made = EntryMark::make();
    const std::uint64_t adopted = EntryMark::makeAdopted();
    EXPECT_FALSE(EntryMark::isAdopted(made));
    EXPECT_TRUE(EntryMark::isAdopted(adopted));
    EXPECT_NE(made, EntryMark::make());

    struct Case
    {
        const char* label;
        std::function<void(const std::filesystem::path&)> plant;
        std::uint64_t read;
    };
    const auto bytes = [](std::string text) {
        return [text](const std::filesystem::path& file) { std::ofstream(file, std::ios::binary) << text; };
    };
    const Case cases[] = {
        {"a made mark", bytes(EntryMark::text(made)), made},
        {"an adopted mark", bytes(EntryMark::text(adopted)), adopted},
        {"no file", [](const std::filesystem::path&) {}, EntryMark::kNone},
        {"an empty file", bytes(""), EntryMark::kNone},
        {"a digit short", bytes(EntryMark::text(made).substr(1)), EntryMark::kNone},
        {"a line break after it", bytes(EntryMark::text(made) + "\n"), EntryMark::kNone},
        {"upper-case digits", bytes("0123456789ABCDEF"), EntryMark::kNone},
        {"no digits", bytes("not a mark at all"), EntryMark::kNone},
        {"a FIFO", [](const std::filesystem::path& file) { ::mkfifo(file.c_str(), 0644); }, EntryMark::kNone},
        {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
         EntryMark::kNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::string folder = std::string("save/P0/") + c.label;
        std::filesystem::create_directories(userData() / folder);
        c.plant(markFile(folder));
        EXPECT_EQ(c.read, EntryMark::read(folder));
    }
}

// Every folder without a mark is given an adopted one, few of them or many (synced file by file,
// or with their file system in one wait); a folder that has a mark keeps it, and nothing hidden is
// left beside the marks.
TEST_F(EntryMarkTest, AdoptionGivesEachFolderWithoutAMarkOneAndKeepsAMarkThatIsThere)
{
    for (const int count : {3, 40})
    {
        SCOPED_TRACE(std::to_string(count) + " folders");
        std::filesystem::remove_all(userData() / "save");
        const std::vector<std::string> folders = makeFolders(count);
        const std::uint64_t there = EntryMark::make();
        std::ofstream(markFile(folders[1]), std::ios::binary) << EntryMark::text(there);

        const std::vector<std::uint64_t> marks = EntryMark::adopt(folders);
        ASSERT_EQ(folders.size(), marks.size());
        std::set<std::uint64_t> distinct;
        for (std::size_t i = 0; i < folders.size(); ++i)
        {
            SCOPED_TRACE(folders[i]);
            EXPECT_EQ(marks[i], EntryMark::read(folders[i]));
            EXPECT_EQ(i != 1, EntryMark::isAdopted(marks[i]));
            distinct.insert(marks[i]);
            EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(userData() / folders[i]),
                                       std::filesystem::directory_iterator()));
        }
        EXPECT_EQ(there, marks[1]);
        EXPECT_EQ(folders.size(), distinct.size());
    }
}

// A mark that cannot be written (a full disk) leaves its folder without one, and says so; the
// others are given theirs.
TEST_F(EntryMarkTest, AMarkThatCannotBeWrittenLeavesItsFolderWithoutOneAndIsLogged)
{
    const std::vector<std::string> folders = makeFolders(3);
    CapturingLogger log;
    std::vector<std::uint64_t> marks;
    {
        const FailingMarkWrites full(folders[2]);
        marks = EntryMark::adopt(folders);
    }
    EXPECT_NE(EntryMark::kNone, marks[0]);
    EXPECT_NE(EntryMark::kNone, marks[1]);
    EXPECT_EQ(EntryMark::kNone, marks[2]);
    EXPECT_TRUE(std::filesystem::is_empty(userData() / folders[2])) << "nothing hidden is left";
    EXPECT_TRUE(log.holds("Gave 2 entries of the library, made without a mark, a mark of their own; 1 stay without "
                          "one (the first: cannot write a mark in "
                          + folders[2] + " (" + std::strerror(ENOSPC) + "))"))
        << log.lines.joinIntoString("\n");
}

} // namespace

