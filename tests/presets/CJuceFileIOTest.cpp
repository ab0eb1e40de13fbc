#include "ScratchFolderTest.h"

#include "presets/CCPFileIO.h"
#include "presets/CJuceFileIO.h"
#include "presets/FileDialogs.h"
#include "tests/support/CapturingLogger.h"

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

class FileAccessTest : public ScratchFolderTest
{
protected:
    // Writes the content first and then opens it in text mode; a failed open is reported here, but
    // the object is returned all the same.
    std::unique_ptr<CCPFileIO> openForReading(const std::string& relativePath, const std::string& content)
    {
        writeFile(relativePath, content);
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
        EXPECT_EQ(0, file->open(relativePath.c_str(), "r"));
        return file;
    }
};

// A name that is not UTF-8: a stray continuation byte, a lead byte cut short, bytes that start
// nothing.
const std::string kNotUtf8 = "\x81\xF0" + std::string(9, '\xFF');
// ... as the log shows it.
const juce::String kNotUtf8Logged = "\\x81\\xF0" + juce::String::repeatedString("\\xFF", 9);

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// One readToken call: the code it returns and the text the buffer then holds.
struct TokenStep
{
    int result;
    std::string token;
};

TEST_F(FileAccessTest, ReadsTokensAsRunsOfPrintableBytes)
{
    struct Case
    {
        const char* label;
        std::string content;
        std::vector<TokenStep> steps;
    };
    // Token bytes run from '!' to 'z', so '{', '|', '}' and '~' separate just like blanks, control
    // characters and bytes from 0x80 up. A zero byte at the very start is special: it yields an
    // empty token with result 0, and the next call finds "abc".
    const std::vector<Case> cases = {
        {"brace separates", "  abc{def\n", {{0, "abc"}, {0, "def"}, {-27, ""}}},
        {"token ends with the input", "abc", {{0, "abc"}, {-27, ""}}},
        {"empty input", "", {{-27, ""}}},
        {"range ends are token bytes", "!az {|}~ ok\n", {{0, "!az"}, {0, "ok"}, {-27, ""}}},
        {"high bytes separate", "a\x80" "b\xE9" "c\n", {{0, "a"}, {0, "b"}, {0, "c"}, {-27, ""}}},
        {"leading zero byte", std::string("\0abc\n", 5), {{0, ""}, {0, "abc"}, {-27, ""}}},
        {"control characters separate", "\tx\r\ny\n", {{0, "x"}, {0, "y"}, {-27, ""}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto file = openForReading("tokens.txt", c.content);
        for (const TokenStep& step : c.steps)
        {
            // Filled beforehand, because at the end of the input the buffer must be emptied and
            // not left as it was.
            char buffer[CCPFileIO::kNameSize] = "untouched";
            EXPECT_EQ(step.result, file->readToken(buffer, sizeof(buffer)));
            EXPECT_EQ(step.token, buffer);
        }
    }
}

TEST_F(FileAccessTest, LongTokenIsCutToTheCapacityAndTheRestDropped)
{
    auto file = openForReading("long.txt", std::string(400, 'A') + " next\n");

    // The 32 bytes hold 31 characters and the terminating zero.
    char small[32];
    std::memset(small, '#', sizeof(small));
    EXPECT_EQ(0, file->readToken(small, sizeof(small)));
    EXPECT_EQ(std::string(31, 'A'), small);

    char buffer[CCPFileIO::kNameSize];
    // The other 369 characters must be gone, otherwise this call would return more of the A's.
    EXPECT_EQ(0, file->readToken(buffer, sizeof(buffer)));
    EXPECT_STREQ("next", buffer);

    auto again = openForReading("long.txt", std::string(400, 'B') + "\n");
    EXPECT_EQ(0, again->readToken(buffer, sizeof(buffer)));
    // With kNameSize bytes to fill, 255 characters fit in front of the terminating zero.
    EXPECT_EQ(std::string(255, 'B'), buffer);

    // With room for the terminator only, the call still succeeds and gives an empty string.
    char one[1];
    auto tiny = openForReading("tiny.txt", "word");
    EXPECT_EQ(0, tiny->readToken(one, 1));
    EXPECT_STREQ("", one);
}

TEST_F(FileAccessTest, ReadsFloatsOnlyWhenASeparatorFollows)
{
    struct Case
    {
        const char* label;
        std::string content;
        int result;
        float value;
    };
    // The text counts as a number only once a byte follows it: "2.0" at the very end gives -27 and
    // leaves the value alone. Text that is no number is not an error but reads as 0, and so does
    // "inf". A number beyond the range stops at the largest float.
    const std::vector<Case> cases = {
        {"three exponent digits", "1.5e+000\n", 0, 1.5f},
        {"two exponent digits", "-2.500000e-01\n", 0, -0.25f},
        {"plain number", "0.75 ", 0, 0.75f},
        {"no separator after the number", "2.0", -27, -9.0f},
        {"only blanks", "   ", -27, -9.0f},
        {"not a number", "abc\n", 0, 0.0f},
        {"beyond float range saturates", "1e300\n", 0, 3.40282347e+38f},
        {"infinity is no number", "inf\n", 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto file = openForReading("float.txt", c.content);
        // A value none of the cases expects from a successful read, so an untouched output shows.
        float value = -9.0f;
        EXPECT_EQ(c.result, file->readFloat(&value));
        EXPECT_EQ(c.value, value);
    }
}

TEST_F(FileAccessTest, ReadsFloatsWithAPointUnderADecimalCommaLocale)
{
    // Copied into a string, since later setlocale calls may overwrite the text the returned
    // pointer leads to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    bool commaLocale = false;
    // A successful setlocale already switches the process, so the search stops at the first locale
    // that really uses a comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "ru_RU.UTF-8"})
        if (std::setlocale(LC_ALL, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
        {
            commaLocale = true;
            break;
        }
    if (!commaLocale)
    {
        // Names tried without success may still have changed the locale, so it is put back before
        // skipping too.
        std::setlocale(LC_ALL, previous.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }

    auto file = openForReading("float.txt", "1.5e+000\n");
    float value = 0.0f;
    const int result = file->readFloat(&value);
    // Taken before the locale is restored, to see whether readFloat switched it back or left it as
    // set.
    const std::string localeAfter = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_EQ(0, result);
    EXPECT_EQ(1.5f, value);
    EXPECT_NE(previous, localeAfter) << "the reader must leave the process locale alone";
}

TEST_F(FileAccessTest, ReadsTheNumberALineStartsWith)
{
    struct Case
    {
        const char* label;
        std::string content;
        std::vector<std::pair<int, int>> steps; // result, value
    };
    // An empty line gives -27 just as the end of the input does, but it is consumed, so the next
    // call reads the 7. CR LF counts as one break: were the LF a line of its own, the 5 would come
    // one call later. A line of plain text gives 0 with success.
    const std::vector<Case> cases = {
        {"number then text", "42 and more\n", {{0, 42}}},
        {"empty line", "\n7\n", {{-27, -1}, {0, 7}}},
        {"blanks and sign, CR LF", "  -17\r\n5\n", {{0, -17}, {0, 5}}},
        {"lone CR ends a line", "3\r4\n", {{0, 3}, {0, 4}}},
        {"no number", "abc\n", {{0, 0}}},
        {"too large saturates", "99999999999\n", {{0, 2147483647}}},
        {"end of input", "", {{-27, -1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        auto file = openForReading("lines.txt", c.content);
        for (const auto& [result, expected] : c.steps)
        {
            // Stays -1 whenever the call returns -27.
            int value = -1;
            EXPECT_EQ(result, file->readLineInt(&value));
            EXPECT_EQ(expected, value);
        }
    }
}

TEST_F(FileAccessTest, SkipLineConsumesTheLineBreak)
{
    auto file = openForReading("skip.txt", "first line\r\nsecond\n");
    // The buffer is not filled with the skipped text, so its content has to survive.
    char buffer[8] = "keep";
    EXPECT_EQ(0, file->skipLine(sizeof(buffer), buffer));
    EXPECT_STREQ("keep", buffer);
    char token[CCPFileIO::kNameSize];
    // Reading "second" shows that the LF of the CR LF pair was consumed with the line.
    EXPECT_EQ(0, file->readToken(token, sizeof(token)));
    EXPECT_STREQ("second", token);
    // A missing buffer is refused even though nothing would be written to it.
    EXPECT_EQ(-14, file->skipLine(8, nullptr));
}

TEST_F(FileAccessTest, OpeningForWritingStartsAnEmptyFile)
{
    for (const char* mode : {"w", "wb"})
    {
        SCOPED_TRACE(mode);
        writeFile("save/existing", "old content that must go");
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
        ASSERT_EQ(0, file->open("save/existing", mode));
        // Nothing was written in between, so opening and closing alone must empty the file.
        EXPECT_EQ(0, file->close());
        EXPECT_EQ("", readFile("save/existing"));

        writeFile("save/existing", "old content that must go");
        ASSERT_EQ(0, file->open("save/existing", mode));
        EXPECT_EQ(0, file->write("new", 1, 3));
        // Destroying the object without close() must also put the written bytes in place.
        file.reset();
        EXPECT_EQ("new", readFile("save/existing"));
    }
}

TEST_F(FileAccessTest, ReportsOpenCloseAndReadFailures)
{
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
    EXPECT_EQ(CCPFileIO::kStateClosed, file->getState());
    // A failed open leaves the object closed, which is what the codes of the following calls rely
    // on.
    EXPECT_EQ(-1, file->open("save/missing", "rb"));
    EXPECT_EQ(CCPFileIO::kStateClosed, file->getState());
    EXPECT_EQ(-20, file->close());
    EXPECT_EQ(-21, file->write("x", 1, 1));
    char buffer[4];
    // On a closed file read answers -14, while write and readToken answer -21.
    EXPECT_EQ(-14, file->read(buffer, 1, 4));
    EXPECT_EQ(-21, file->readToken(buffer, sizeof(buffer)));

    writeFile("short.bin", "ab");
    ASSERT_EQ(0, file->open("short.bin", "rb"));
    EXPECT_EQ(CCPFileIO::kStateOpen, file->getState());
    // Four bytes are asked for and the file has two; a partial read counts as the end of the
    // input.
    EXPECT_EQ(-27, file->read(buffer, 1, 4));
    EXPECT_EQ(0, file->close());
    EXPECT_EQ(-1, file->open("", "rb")) << "the user data folder itself is no file";
}

// Each kind of file, told by its name, is opened for reading and written over only up to its own
// limit: a file one byte larger is refused either way, with a line in the log, and left as it is.
// Nor is a file of the kind written larger than the limit (checked for the smaller limits).
TEST_F(FileAccessTest, OpensAFileOnlyUpToTheLimitOfItsKind)
{
    struct Case
    {
        const char* path;
        std::uint64_t limit;
    };
    const Case cases[] = {
        {"save/P0/NomPreset", CCPFileIO::kMaxNameFileSize},
        {"save/P0/B0/NomBanque", CCPFileIO::kMaxNameFileSize},
        {"save/P0/B0/I0/NomInstrument", CCPFileIO::kMaxNameFileSize},
        {"save/P0/B0/I0/Parametres", CCPFileIO::kMaxParameterFileSize},
        {"save/presetCache.dat", CCPFileIO::kMaxFileSize},
    };
    for (const Case& c : cases)
    {
        // Each kind is tried with a file exactly at its limit and with one a single byte larger.
        for (const std::uint64_t size : {c.limit, c.limit + 1})
        {
            SCOPED_TRACE(std::string(c.path) + ", " + std::to_string(size) + " bytes");
            const std::filesystem::path path = userData() / c.path;
            writeFile(c.path, "");
            // Gives the file its exact size without building the content in memory.
            std::filesystem::resize_file(path, size);
            const bool taken = size <= c.limit;
            // A new logger for each size, so the line count below belongs to this file alone.
            CapturingLogger log;
            std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
            EXPECT_EQ(taken ? 0 : -1, file->open(c.path, "r"));
            file->close();
            EXPECT_EQ(taken ? 0 : -1, file->open(c.path, "w"));
            // Gives up the pending write. The file must keep its size afterwards, so opening for
            // writing may not have emptied it.
            file->abandon();
            // One line for each refused open, the one for reading and the one for writing.
            EXPECT_EQ(taken ? 0 : 2, log.lines.size()) << log.lines.joinIntoString("\n");
            EXPECT_EQ(size, std::filesystem::file_size(path));

            // The largest limit is left out here, as the rest builds the whole content in memory.
            if (c.limit > CCPFileIO::kMaxParameterFileSize)
                continue;
            // With no file at the path, its existence after close tells whether the content was
            // accepted.
            std::filesystem::remove(path);
            ASSERT_EQ(0, file->open(c.path, "w"));
            const std::string bytes(size, 'x');
            file->write(bytes.data(), 1, (int)bytes.size());
            // The verdict comes from close, which is why the result of write is not looked at.
            // Refused content leaves no file, not even a shortened one.
            EXPECT_EQ(taken ? 0 : CCPFileIO::kWriteRefused, file->close());
            EXPECT_EQ(taken, std::filesystem::exists(path));
        }
    }
}

TEST_F(FileAccessTest, BinaryHelpersRoundTripAndRefuseLongStrings)
{
    {
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
        ASSERT_EQ(0, file->open("data.bin", "wb"));
        EXPECT_EQ(0, file->writeU16BE(0x1234));
        EXPECT_EQ(0, file->writeU32BE(0x89ABCDEF));
        EXPECT_EQ(0, file->writeString("Leads"));
        // Written as a bare number, it later serves as the length of a string that is too long to
        // be read.
        EXPECT_EQ(0, file->writeU32BE(256));
        EXPECT_EQ(0, file->close());
    }
    // 2 + 4 bytes of numbers, 4 of length and 5 of text, then 4 for the 256: 19 bytes, given
    // explicitly because of the zeros.
    EXPECT_EQ(std::string("\x12\x34\x89\xAB\xCD\xEF\0\0\0\x05Leads\0\0\x01\0", 19), readFile("data.bin"));

    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
    ASSERT_EQ(0, file->open("data.bin", "rb"));
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    std::string text;
    EXPECT_EQ(0, file->readU16BE(&u16));
    EXPECT_EQ(0, file->readU32BE(&u32));
    EXPECT_EQ(0, file->readString(text));
    EXPECT_EQ(0x1234, u16);
    EXPECT_EQ(0x89ABCDEFu, u32);
    EXPECT_EQ("Leads", text);
    // The length 256 is read and refused before any text is taken, so the position ends right
    // behind it.
    EXPECT_EQ(-16, file->readString(text));
    int position = 0;
    EXPECT_EQ(0, file->tell(&position));
    EXPECT_EQ(19, position) << "the refused string's bytes stay unread";
    EXPECT_TRUE(file->isEndOfFile());
    // Offset 6 is where the string's length begins, after the 2-byte and the 4-byte number.
    // Seeking back must also work once the end has been reached.
    EXPECT_EQ(0, file->seek(6));
    EXPECT_EQ(0, file->readString(text));
    EXPECT_EQ("Leads", text);
}

TEST_F(FileAccessTest, ResolvesRelativePathsInsideTheUserDataFolderOnly)
{
    const std::string root = userData().string();
    struct Case
    {
        const char* path;
        std::string expected;
    };
    // Backslashes become slashes, a leading "./" is dropped and absolute paths pass through. A
    // ".." between separators empties the result, even in "save/P0/.." which would stay inside the
    // folder, while "..hidden" is an ordinary name.
    const std::vector<Case> cases = {
        {"save\\P0", root + "/save/P0"},
        {"save/P0", root + "/save/P0"},
        {".\\save\\P0", root + "/save/P0"},
        {"./save/..hidden", root + "/save/..hidden"},
        {"/abs/olute", "/abs/olute"},
        {"\\abs\\olute", "/abs/olute"},
        {"save\\..\\..\\etc", ""},
        {"..", ""},
        {"save/P0/..", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.expected, CJuceFileIO::resolvePath(c.path));
    }

    writeFile("save/P0/NomPreset", "Leads\n");
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
    ASSERT_EQ(0, file->open("save\\P0\\NomPreset", "r"));
    char token[CCPFileIO::kNameSize];
    EXPECT_EQ(0, file->readToken(token, sizeof(token)));
    EXPECT_STREQ("Leads", token);

    // The parent, the name of a new folder and the target of a move are each checked, so ".." is
    // refused in whichever of them it stands.
    EXPECT_EQ(-21, file->createFolder("save/../..", "escaped"));
    EXPECT_EQ(-21, file->createFolder("save", ".."));
    EXPECT_EQ(-21, file->renameEntry("save", "P0", "../../P0"));
    EXPECT_TRUE(exists("save/P0/NomPreset"));
    EXPECT_EQ(-1, file->open("../outside", "w"));
}

// A move never replaces what is at its target, whatever it is: the move fails and both stay.
TEST_F(FileAccessTest, AMoveLeavesWhatIsAtItsTarget)
{
    struct Case
    {
        const char* label;
        std::function<void(const std::filesystem::path&)> make;
        std::filesystem::file_type type;
    };
    // The empty folder matters most: a POSIX rename of a folder replaces an empty folder without
    // complaint, so the move cannot rely on rename failing. The links show that the link itself
    // occupies the name, whether or not it leads anywhere.
    const Case cases[] = {
        {"file", [this](const std::filesystem::path&) { writeFile("save/P1", "user's file"); },
         std::filesystem::file_type::regular},
        {"FIFO", [](const std::filesystem::path& at) { ::mkfifo(at.c_str(), 0600); }, std::filesystem::file_type::fifo},
        {"link to a bank", [](const std::filesystem::path& at) { std::filesystem::create_directory_symlink("P0", at); },
         std::filesystem::file_type::symlink},
        {"dangling link", [](const std::filesystem::path& at) { std::filesystem::create_symlink("/nowhere/P7", at); },
         std::filesystem::file_type::symlink},
        {"empty folder", [](const std::filesystem::path& at) { std::filesystem::create_directory(at); },
         std::filesystem::file_type::directory},
    };
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each case puts another kind of entry at P1, so the one before has to go.
        std::filesystem::remove_all(userData() / "save");
        writeFile("save/P0/NomPreset", "Bank");
        writeFile("save/3/NomPreset", "Moving");
        const std::filesystem::path target = userData() / "save/P1";
        c.make(target);

        EXPECT_EQ(-21, file->renameEntry("save", "3", "P1"));
        // symlink_status looks at the entry itself; status would follow the link to P0 and find
        // nothing for the dangling one.
        EXPECT_EQ(c.type, std::filesystem::symlink_status(target).type());
        EXPECT_EQ("Moving", readFile("save/3/NomPreset"));
        EXPECT_EQ("Bank", readFile("save/P0/NomPreset"));
    }
}

TEST_F(FileAccessTest, CreatesMovesAndDeletesEntries)
{
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
    EXPECT_EQ(0, file->createFolder("save/P0", "B0"));
    EXPECT_EQ(0, file->createFolder("save/P0", "B0")) << "an existing folder counts as created";
    EXPECT_TRUE(std::filesystem::is_directory(userData() / "save/P0/B0"));

    writeFile("one", "1");
    // An empty parent stands for the user data folder.
    EXPECT_EQ(0, file->renameEntry("", "one", "two"));
    EXPECT_EQ("1", readFile("two"));
    EXPECT_FALSE(exists("one"));

    writeFile("save/full/keep", "x");
    // Both folders must keep what they hold: the source is not merged into a target that has
    // content.
    EXPECT_EQ(-21, file->renameEntry("save", "P0", "full"));
    EXPECT_TRUE(exists("save/P0/B0"));
    EXPECT_TRUE(exists("save/full/keep"));
    EXPECT_EQ(-21, file->renameEntry("save", "missing", "other"));

    // A file that is not there counts as deleted.
    EXPECT_EQ(0, file->deleteFile("save/never-there"));
    // deleteFile does not take folders; deleteFolder below removes this one together with its
    // content.
    EXPECT_EQ(-21, file->deleteFile("save/full"));
    EXPECT_EQ(0, file->deleteFolder("save/full"));
    EXPECT_FALSE(exists("save/full"));
}

TEST_F(FileAccessTest, CountsAndListsFilesAndFolders)
{
    for (const char* name : {"B0", "B1", "B2", "B3", "B4"})
        std::filesystem::create_directories(userData() / "save/P0" / name);
    writeFile("save/P0/NomPreset", "Leads");
    // Hidden files count too, which makes two files here.
    writeFile("save/P0/.hidden", "");

    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
    EXPECT_EQ(5, file->countFolders("save/P0"));
    EXPECT_EQ(2, file->countFiles("save/P0"));
    EXPECT_EQ(-21, file->countFiles("save/missing"));

    CCPFileIO::NameBuffer names[3];
    // Marks all three buffers, so a write past the requested number shows.
    std::memset(names, '#', sizeof(names));
    // The return value is the number of folders found, 5, even when just 2 names are stored. Which
    // two is open, so the test only asks for two different known names.
    EXPECT_EQ(5, file->listFolders("save/P0", 2, names));
    const std::set<std::string> all = {"B0", "B1", "B2", "B3", "B4"};
    EXPECT_TRUE(all.count(names[0]) == 1 && all.count(names[1]) == 1);
    EXPECT_NE(std::string(names[0]), names[1]);
    EXPECT_EQ('#', names[2][0]) << "nothing is written past n names";

    // With room for no names the call still counts: 5 folders and 2 files.
    EXPECT_EQ(7, file->listEntries("save/P0", 0, names));
    EXPECT_EQ(-14, file->listFiles("save/P0", 2, nullptr));
    EXPECT_EQ(-21, file->listFiles("save/missing", 2, names));

    EXPECT_TRUE(file->folderContains("save/P0", "B3"));
    EXPECT_FALSE(file->folderContains("save/P0", "b3"));
    EXPECT_TRUE(file->fileExists("save/P0/NomPreset"));
    EXPECT_FALSE(file->fileExists("save/P0/B0"));
}

TEST_F(FileAccessTest, EntriesWhoseNamesAreNotUtf8AreLeftOutWithALogLineAndGoWithTheirFolder)
{
    // The third folder's name cannot be shown as text, so the counts below leave it out.
    for (const std::string& folder : {std::string("B0"), std::string("B1"), kNotUtf8})
        std::filesystem::create_directories(userData() / "save/P0" / folder);
    writeFile("save/P0/NomPreset", "Leads");
    writeFile("save/P0/" + kNotUtf8 + ".txt", "");

    CapturingLogger log;
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
    EXPECT_EQ(2, file->countFolders("save/P0"));
    EXPECT_EQ(1, file->countFiles("save/P0"));
    CCPFileIO::NameBuffer names[4] = {};
    // Three of the five entries remain: B0, B1 and NomPreset.
    ASSERT_EQ(3, file->listEntries("save/P0", 4, names));
    EXPECT_EQ((std::set<std::string> {names[0], names[1], names[2]}), (std::set<std::string> {"B0", "B1", "NomPreset"}));
    const juce::String skipped = "Skipped a file whose name is not UTF-8: " + juce::String(userData().string())
                                 + "/save/P0/" + kNotUtf8Logged;
    EXPECT_TRUE(log.lines.contains(skipped));
    EXPECT_TRUE(log.lines.contains(skipped + ".txt"));

    // Leaving entries out applies to listing only. Deleting must still reach them, or the folder
    // would not be empty and would stay.
    EXPECT_EQ(0, file->deleteFolder("save/P0"));
    EXPECT_FALSE(exists("save/P0"));
}

// Answers the file dialogs from a script and records what was asked.
class ScriptedDialogs : public FileDialogs
{
public:
    // Replaces the dialogs for the whole program while the object lives, so it has to exist before
    // a chooser is called.
    ScriptedDialogs() { FileDialogs::install(this); }
    ~ScriptedDialogs() override { FileDialogs::install(nullptr); }

    // Answers before it returns, so a chooser's result is known as soon as the chooser call is
    // over. An empty path stands for a cancelled dialog.
    void chooseFileToOpen(const std::string& title, const std::string& patterns, PathAnswer answer) override
    {
        askedTitle = title;
        askedPatterns = patterns;
        answer(chosenPath);
    }
    void chooseFileToSave(const std::string& title, const std::string& patterns, PathAnswer answer) override
    {
        // Goes the same way as opening, so askedTitle holds whichever of the two was asked last.
        chooseFileToOpen(title, patterns, std::move(answer));
    }
    void confirmReplace(const std::string& title, const std::string&, Answer answer) override
    {
        replaceQuestion = title;
        answer(replaceAnswer);
    }
    void showWarning(const std::string& title, const std::string&) override { warning = title; }

    std::string chosenPath;
    bool replaceAnswer = false;
    std::string askedTitle;
    std::string askedPatterns;
    std::string replaceQuestion;
    std::string warning;
};

// What a chooser told: its result, and the chosen file's name; nothing until it answered.
struct Choice
{
    std::optional<int> result;
    std::string fileName;

    CCPFileIO::ChoiceDone done()
    {
        // Writes into this object through its pointer, so the Choice must stay where it is until
        // the answer has come.
        return [this](int told, const std::string& name) {
            result = told;
            fileName = name;
        };
    }
};

TEST_F(FileAccessTest, ImportChooserOffersTheExtensionAndOpensTheChoice)
{
    ScriptedDialogs dialogs;
    struct Case
    {
        const char* extension;
        const char* patterns;
    };
    // Without an extension the chooser offers .vanvbank, and .vanvbank2 brings .vanvbank along as
    // a second pattern.
    const std::vector<Case> cases = {
        {nullptr, "*.vanvbank"},
        {".syx", "*.syx"},
        {".vanvbank2", "*.vanvbank2;*.vanvbank"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.patterns);
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
        Choice choice;
        file->chooseImportFile(nullptr, c.extension, nullptr, choice.done());
        // The scripted path is still empty, so this is a cancel. An optional without a value would
        // not equal -21, so the check also proves that an answer came.
        EXPECT_EQ(-21, choice.result);
        EXPECT_EQ("Please select the file you want to import...", dialogs.askedTitle);
        EXPECT_EQ(c.patterns, dialogs.askedPatterns);
    }

    const std::filesystem::path chosen = home() / "Strings.syx";
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the chooser opens it.
    std::ofstream(chosen) << "F0\n";
    dialogs.chosenPath = chosen.string();
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
    Choice choice;
    file->chooseImportFile(nullptr, ".syx", nullptr, choice.done());
    ASSERT_EQ(0, choice.result);
    EXPECT_EQ("Strings.syx", choice.fileName);
    char token[CCPFileIO::kNameSize];
    // The chooser leaves the chosen file open in this same object, ready for reading.
    EXPECT_EQ(0, file->readToken(token, sizeof(token)));
    EXPECT_STREQ("F0", token);
}

TEST_F(FileAccessTest, ExportChooserReplacesTheExtensionAndAsksBeforeOverwriting)
{
    ScriptedDialogs dialogs;
    // The chosen name ends in .txt, but the export goes to the same name with its own extension.
    dialogs.chosenPath = (home() / "bank.txt").string();
    const std::filesystem::path target = home() / "bank.vanvbank";
    {
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
        Choice choice;
        file->chooseExportFile("bank", nullptr, nullptr, choice.done());
        ASSERT_EQ(0, choice.result);
        EXPECT_EQ("Please select the file you want to export...", dialogs.askedTitle);
        EXPECT_EQ(0, file->write("data", 1, 4));
    }
    // The target did not exist yet, so there was nothing to ask about.
    EXPECT_TRUE(dialogs.replaceQuestion.empty());
    EXPECT_EQ(4u, std::filesystem::file_size(target));
    EXPECT_FALSE(std::filesystem::exists(home() / "bank.txt"));

    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
    // Returning the result right after the call works because the scripted dialogs answer at once.
    const auto choose = [&](const char* extension) {
        Choice choice;
        file->chooseExportFile("bank", extension, nullptr, choice.done());
        return choice.result;
    };
    dialogs.replaceAnswer = false;
    // Declining gives the same code as cancelling, and the 4 bytes written earlier stay.
    EXPECT_EQ(-21, choose(".vanvbank"));
    // The question names the file with its replaced extension, since that is the one to be
    // overwritten.
    EXPECT_EQ("bank.vanvbank already exists. Do you want to replace it ?", dialogs.replaceQuestion);
    EXPECT_EQ(4u, std::filesystem::file_size(target));

    dialogs.replaceAnswer = true;
    EXPECT_EQ(0, choose(".vanvbank"));
    EXPECT_EQ(0, file->close());
    // After the consent nothing was written before close, so the old 4 bytes are gone and the file
    // is empty.
    EXPECT_EQ(0u, std::filesystem::file_size(target));

    dialogs.chosenPath.clear();
    EXPECT_EQ(-21, choose(nullptr));
}

// A chosen path with bytes that are not UTF-8 cannot be named to JUCE: the choice is refused
// with a message and nothing is opened or created.
TEST_F(FileAccessTest, ChoosersRefuseAPathThatIsNotUtf8WithAMessage)
{
    struct Case
    {
        const char* label;
        std::string chosen;
        bool import;
    };
    const Case cases[] = {
        {"import of a file named so", kNotUtf8 + ".syx", true},
        {"import from a folder named so", kNotUtf8 + "/bank.vanvbank", true},
        {"export to a file named so", kNotUtf8 + ".txt", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const std::filesystem::path chosen = home() / c.chosen;
        if (c.import)
        {
            // For the second case this makes the folder with the odd name; for the first it is
            // home(), which already exists.
            std::filesystem::create_directories(chosen.parent_path());
            std::ofstream(chosen) << "F0\n";
        }
        // Taken after the import file is made, so the comparison at the end shows only what the
        // chooser itself created.
        const std::set<std::string> before = namesIn(home());

        ScriptedDialogs dialogs;
        dialogs.chosenPath = chosen.string();
        CapturingLogger log;
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings()));
        Choice choice;
        if (c.import)
            file->chooseImportFile(nullptr, ".syx", nullptr, choice.done());
        else
            file->chooseExportFile("bank", nullptr, nullptr, choice.done());

        // The refusal answers as a cancel: the user has been told.
        EXPECT_EQ(-21, choice.result);
        EXPECT_EQ("Unsupported file name", dialogs.warning);
        // The expected text stops after the odd name, because what follows it differs from case to
        // case.
        EXPECT_TRUE(log.holds("Refused a chosen file whose path is not UTF-8: " + juce::String(home().string())
                              + "/" + kNotUtf8Logged));
        EXPECT_EQ("", choice.fileName);
        EXPECT_EQ(-20, file->close()) << "nothing is open";
        EXPECT_EQ(before, namesIn(home()));
    }
}

} // namespace
