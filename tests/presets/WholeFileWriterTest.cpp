#include "presets/WholeFileWriter.h"

#include "tests/presets/ScratchFolderTest.h"
#include "tests/support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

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

} // namespace
