/*
 * Exercises the record that maps file names to fingerprints, as text, as a file on disk and as the
 * source of the fingerprints themselves. The text tests build a record with recordOf and compare
 * it with what parse returns, so equality of whole records carries most checks. The file tests
 * work in a fresh user data folder and cover replacing a saved record, size limits and entries
 * that are not regular files. A failed fingerprint must leave the caller's value as it was.
 */
#include "presets/AutoloadRecord.h"

#include "tests/presets/ScratchFolderTest.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <sys/stat.h>

namespace
{

using Fingerprint = AutoloadRecord::Fingerprint;
using FileCheck = AutoloadRecord::FileCheck;

// A text must begin with exactly this line; with another number in it, or without it, parse
// returns an empty record.
constexpr const char* kFirstLine = "VanthorV autoload record 1\n";
// 18446744073709551615, the top of the range for both the size and the digest.
constexpr std::uint64_t kLargest = std::numeric_limits<std::uint64_t>::max();

// Entries go in through set one by one, so the tests compare parsed text with a record that was
// built without any parsing.
AutoloadRecord recordOf(std::initializer_list<std::pair<std::string, Fingerprint>> entries)
{
    AutoloadRecord record;
    for (const auto& [name, fingerprint] : entries)
        record.set(name, fingerprint);
    return record;
}

// Each test gets a fresh folder of its own for its files.
class AutoloadRecordFile : public ScratchFolderTest
{
protected:
    // The base class sets up the scratch paths first; userData() itself is created here because
    // the tests write files straight into it.
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        std::filesystem::create_directories(userData());
    }

    juce::File folder() const { return juce::File(userData().string()); }

    std::set<std::string> fileNames() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(userData()))
            names.insert(entry.path().filename().string());
        return names;
    }
};

} // namespace

// Any name a folder can hold stays on its own line and reads back as it was, whatever bytes it
// holds, and so do the largest numbers.
TEST(AutoloadRecord, EveryFileNameReadsBackAsWritten)
{
    // Each name is a trap for the line format. Line breaks and control bytes would split or spoil
    // a line, and a name that already looks like the escape \x41 must not come back as "A". The
    // last one looks like a size and a digest, so the name has to be everything after the second
    // blank, further blanks included.
    const AutoloadRecord record = recordOf({
        {"Pads.vanvbank", {0, 0}},
        {"My Pad  two.vanvbank", {kLargest, kLargest}},
        {"line\nbreak\r.vanvbank", {1, 2}},
        {"tab\tdelete\x7F.vanvbank", {3, 4}},
        {"back\\slash.vanvbank", {5, 6}},
        {"\\x41 looks escaped.vanvbank", {7, 8}},
        {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB9.vanvbank", {9, 10}},
        {"100 0123456789abcdef x.vanvbank", {11, 12}},
    });

    const std::string text = record.toText();

    // One line break for the first line and one for each of the 8 entries; a raw '\n' from a name
    // would make it 10.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 9) << text;
    EXPECT_EQ(AutoloadRecord::parse(text), record) << text;
}

// A damaged or hostile record is never trusted beyond what reads as whole entries: every line that
// does not is left out, and the lines around it are kept.
TEST(AutoloadRecord, LinesThatAreNotWholeEntriesAreLeftOut)
{
    const std::string before = "3 0123456789abcdef First.vanvbank\n";
    const std::string after = "4 fedcba9876543210 Second.vanvbank\n";
    const AutoloadRecord kept = recordOf({{"First.vanvbank", {3, 0x0123456789abcdefull}},
                                          {"Second.vanvbank", {4, 0xfedcba9876543210ull}}});
    // Each line breaks one rule of "size, blank, 16 hex digits, blank, name". The size past 64
    // bits is kLargest + 1, and the two digests of wrong length have 15 and 17 digits. Names are
    // checked again after unescaping, so \x00 and a lone \xC3 fail although the escapes are well
    // formed.
    struct Case
    {
        const char* label;
        std::string line; // without its '\n'
    };
    const Case cases[] = {
        {"empty", ""},
        {"no name", "12 00000000000000ab"},
        {"empty name", "12 00000000000000ab "},
        {"size not a number", "x12 00000000000000ab a"},
        {"negative size", "-1 00000000000000ab a"},
        {"size past 64 bits", "18446744073709551616 00000000000000ab a"},
        {"blank before the size", " 12 00000000000000ab a"},
        {"digest too short", "12 0000000000000ab a"},
        {"digest too long", "12 000000000000000ab a"},
        {"digest not hex", "12 00000000000000ag a"},
        {"name with a folder", "12 00000000000000ab a/b"},
        {"escaped NUL", "12 00000000000000ab a\\x00b"},
        {"escape cut short", "12 00000000000000ab a\\x4"},
        {"backslash at the end", "12 00000000000000ab a\\"},
        {"other escape", "12 00000000000000ab a\\n"},
        {"escape that is not hex", "12 00000000000000ab a\\xG0"},
        {"raw control byte", "12 00000000000000ab a\tb"},
        {"name not UTF-8", "12 00000000000000ab \xFF\xFE"},
        {"escaped bytes not UTF-8", "12 00000000000000ab a\\xC3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // A good line on either side shows that the reader finds its place again after the bad
        // one.
        EXPECT_EQ(AutoloadRecord::parse(kFirstLine + before + c.line + "\n" + after), kept);
    }

    EXPECT_EQ(AutoloadRecord::parse(before + after).size(), 0u) << "no first line";
    EXPECT_EQ(AutoloadRecord::parse("VanthorV autoload record 2\n" + before).size(), 0u) << "another first line";
    // Without its '\n' the last line may be the start of a longer name, so it is dropped even
    // though it reads as an entry.
    EXPECT_EQ(AutoloadRecord::parse(std::string(kFirstLine) + before + after.substr(0, after.size() - 1)),
              recordOf({{"First.vanvbank", {3, 0x0123456789abcdefull}}}))
        << "last line cut short";
    EXPECT_EQ(*AutoloadRecord::parse(kFirstLine + before + "5 0000000000000001 First.vanvbank\n").find("First.vanvbank"),
              (Fingerprint {5, 1}))
        << "the later of two lines for one name";
}

TEST_F(AutoloadRecordFile, SavedRecordLoadsBackAndNothingElseIsLeftBeside)
{
    const juce::File file = folder().getChildFile("autoload.dat");
    EXPECT_EQ(AutoloadRecord::load(file).size(), 0u) << "no record yet";

    // An older record goes in first, so the second save has to replace a file rather than create
    // one.
    ASSERT_TRUE(recordOf({{"Old.vanvbank", {1, 1}}}).save(file));
    const AutoloadRecord record = recordOf({{"Pads.vanvbank", {10, 20}}, {"Strings.vanvbank", {30, 40}}});
    ASSERT_TRUE(record.save(file));

    EXPECT_EQ(AutoloadRecord::load(file), record);
    // Also catches a temporary file left behind by either save.
    EXPECT_EQ(fileNames(), std::set<std::string>({"autoload.dat"}));
    EXPECT_EQ(AutoloadRecord::load(folder()).size(), 0u) << "a folder";

    // A file that ends past the largest size read is not a record, whatever it begins with.
    const juce::File large = folder().getChildFile("large.dat");
    {
        // The inner block closes the stream, so all bytes are on disk before load looks at the
        // file.
        juce::FileOutputStream out(large);
        const std::string text = record.toText();
        out.write(text.data(), text.size());
        // The record's text comes on top of kMaxFileSize bytes of filler, so the file is over the
        // limit by the length of that text.
        out.writeRepeatedByte('#', AutoloadRecord::kMaxFileSize);
    }
    EXPECT_EQ(AutoloadRecord::load(large).size(), 0u) << "too large";
}

// The fingerprint tells apart two contents of one size, by any byte, also past the first piece read.
TEST_F(AutoloadRecordFile, FingerprintChangesWithEveryByte)
{
    // 204807 bytes, an odd length that is no multiple of a usual buffer size, so the last piece
    // read is a partial one.
    constexpr std::size_t kSize = 200 * 1024 + 7;
    std::string bytes(kSize, 'a');
    const auto fingerprintOf = [&](const std::string& content) {
        const juce::File file = folder().getChildFile("bank.vanvbank");
        file.replaceWithData(content.data(), content.size());
        Fingerprint fingerprint;
        // The limit passed is the file's own size, which must still be accepted.
        EXPECT_EQ(AutoloadRecord::fingerprintOf(file, kSize, fingerprint), FileCheck::fingerprinted);
        return fingerprint;
    };

    const Fingerprint first = fingerprintOf(bytes);
    EXPECT_EQ(first.size, kSize);
    EXPECT_EQ(fingerprintOf(bytes), first) << "same bytes";
    // The first, a middle and the last byte: offsets 0, 102403 and 204806.
    for (const std::size_t at : {std::size_t {0}, kSize / 2, kSize - 1})
    {
        SCOPED_TRACE(at);
        std::string changed = bytes;
        changed[at] = 'b';
        EXPECT_NE(fingerprintOf(changed), first);
    }
    // Both contents hold the same bytes, with 'b' and 'c' exchanged at the start. A plain sum or
    // XOR of the bytes would give them one fingerprint.
    std::string swapped = bytes;
    swapped[0] = 'b';
    swapped[1] = 'c';
    std::string swappedBack = bytes;
    swappedBack[0] = 'c';
    swappedBack[1] = 'b';
    EXPECT_NE(fingerprintOf(swapped), fingerprintOf(swappedBack)) << "order of bytes";

    // A value no call has produced, to show that a failed call does not write to its output.
    Fingerprint unchanged {1, 2};
    EXPECT_EQ(AutoloadRecord::fingerprintOf(folder().getChildFile("missing.vanvbank"), kSize, unchanged),
              FileCheck::unreadable);
    EXPECT_EQ(unchanged, (Fingerprint {1, 2}));
}

// Only a regular file, reached also through a link, up to the largest size asked for is read; a
// FIFO is refused at once rather than waited on, and a device that never ends is not read.
TEST_F(AutoloadRecordFile, FingerprintIsTakenOnlyOfRegularFilesUpToTheLargestSize)
{
    constexpr std::uint64_t kLimit = 100 * 1024;
    const std::filesystem::path path = userData();
    // One file exactly at the limit and one a single byte above it, so the boundary is tested from
    // both sides.
    writeFile("limit.vanvbank", std::string(kLimit, 'a'));
    writeFile("over.vanvbank", std::string(kLimit + 1, 'a'));
    std::filesystem::create_symlink(path / "limit.vanvbank", path / "link.vanvbank");
    // The check has to follow the link and look at what it reaches: this one ends at a device, the
    // link above at a regular file.
    std::filesystem::create_symlink("/dev/zero", path / "zero.vanvbank");
    std::filesystem::create_symlink(path / "missing.vanvbank", path / "dangling.vanvbank");
    std::filesystem::create_directory(path / "folder.vanvbank");
    ASSERT_EQ(::mkfifo((path / "pipe.vanvbank").c_str(), 0644), 0);

    struct Case
    {
        const char* name;
        FileCheck check;
    };
    const Case cases[] = {
        {"link.vanvbank", FileCheck::fingerprinted},
        {"over.vanvbank", FileCheck::tooLarge},
        {"zero.vanvbank", FileCheck::notRegularFile},
        {"pipe.vanvbank", FileCheck::notRegularFile},
        {"folder.vanvbank", FileCheck::notRegularFile},
        {"dangling.vanvbank", FileCheck::unreadable},
    };
    // Taken from the file directly, to be compared below with the fingerprint taken through the
    // link.
    Fingerprint limitFile;
    ASSERT_EQ(AutoloadRecord::fingerprintOf(folder().getChildFile("limit.vanvbank"), kLimit, limitFile),
              FileCheck::fingerprinted);
    EXPECT_EQ(limitFile.size, kLimit);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Opening a FIFO without a writer can block for good; the watchdog bounds each case to 20
        // seconds and carries its name.
        const Watchdog watchdog(c.name, std::chrono::seconds(20));
        Fingerprint fingerprint {1, 2};
        EXPECT_EQ(AutoloadRecord::fingerprintOf(folder().getChildFile(c.name), kLimit, fingerprint), c.check);
        // Only the link case may change the value, and then to that of its target; the refused
        // ones keep {1, 2}.
        EXPECT_EQ(fingerprint, c.check == FileCheck::fingerprinted ? limitFile : (Fingerprint {1, 2}));
    }
}
