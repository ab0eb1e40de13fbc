#include "presets/RegularFileInputStream.h"

#include "tests/presets/ScratchFolderTest.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace
{

namespace fs = std::filesystem;
using Check = RegularFileInputStream::Check;

constexpr std::uint64_t kLimit = 10;

class RegularFileInputStreamTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        fs::create_directories(folder());
    }

    fs::path folder() const { return userData() / "files"; }
};

// Only a regular file within the limit is read, links followed; anything else is refused at
// once, before a byte is read, and named in the log with the reason unless it is missing.
TEST_F(RegularFileInputStreamTest, ReadsOnlyARegularFileWithinTheLimit)
{
    std::ofstream(folder() / "full.dat") << "0123456789";
    std::ofstream(folder() / "over.dat") << "0123456789!";
    ASSERT_EQ(0, ::mkfifo((folder() / "fifo").c_str(), 0644));
    fs::create_symlink("fifo", folder() / "link-to-fifo");
    fs::create_symlink("nowhere", folder() / "dangling");
    fs::create_directories(folder() / "folder");
    struct Case
    {
        const char* name;
        Check check;
        std::string bytes;
        const char* logged; // the reason in the log line, or none
    };
    const Case cases[] = {
        {"full.dat", Check::opened, "0123456789", nullptr},
        {"over.dat", Check::tooLarge, "", "larger than 10 bytes"},
        {"fifo", Check::notRegularFile, "", "not a regular file"},
        {"link-to-fifo", Check::notRegularFile, "", "not a regular file"},
        {"folder", Check::notRegularFile, "", "not a regular file"},
        {"dangling", Check::missing, "", nullptr},
        {"missing", Check::missing, "", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = (folder() / c.name).string();
        const Watchdog watchdog(c.name, std::chrono::seconds(60));
        std::string bytes = "left over";
        EXPECT_EQ(c.check, RegularFileInputStream::readWhole(path, kLimit, bytes));
        EXPECT_EQ(c.bytes, bytes);

        CapturingLogger log;
        RegularFileInputStream::logSkipped("a test file", path, c.check, kLimit);
        const juce::StringArray expected =
            c.logged != nullptr ? juce::StringArray("Skipped a test file (" + juce::String(c.logged)
                                                    + "); it is left as it is: " + juce::String(path))
                                : juce::StringArray();
        EXPECT_EQ(expected, log.lines);
    }
    EXPECT_TRUE(fs::is_fifo(folder() / "fifo"));
}

// A file that grows past the limit while it is read gives no byte beyond the limit, and is then
// told as too large.
TEST_F(RegularFileInputStreamTest, AFileThatGrowsPastTheLimitIsCutThereAndRefused)
{
    const fs::path file = folder() / "growing.dat";
    std::ofstream(file) << "01234";
    RegularFileInputStream in(file.string(), kLimit);
    ASSERT_TRUE(in.openedOk());
    char bytes[64] = {};
    EXPECT_EQ(5, in.read(bytes, sizeof(bytes)));
    std::ofstream(file, std::ios::app) << "56789abcdef";
    EXPECT_EQ(5, in.read(bytes + 5, sizeof(bytes) - 5));
    EXPECT_EQ("0123456789", std::string(bytes));
    EXPECT_TRUE(in.isExhausted());
    EXPECT_EQ(0, in.read(bytes, sizeof(bytes)));
    EXPECT_EQ(Check::tooLarge, in.getCheck());
}

} // namespace
