#include "presets/RecordText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

constexpr std::size_t kNameOffset = ProgramRecord::kProgramNameOffset;
constexpr std::size_t kNameSize = ProgramRecord::kProgramNameSize;

// The bytes of the program name field as a string of its whole size.
std::string nameField(const ProgramRecord& record)
{
    return std::string(reinterpret_cast<const char*>(record.data() + kNameOffset), kNameSize);
}

// A text written into a field that held other bytes: the text and its terminator replace the
// field's first bytes, whatever word they end in, the rest of the field keeps its bytes, and the
// bytes around the field are untouched. A text too long for the field keeps one byte for the
// terminator.
TEST(RecordText, AWriteTakesTheTextAndItsTerminatorAndLeavesTheRestOfTheField)
{
    struct Case
    {
        const char* label;
        std::string text;
        std::string written; // the field's first bytes after the write, terminator included
    };
    const std::string longText(kNameSize + 10, 'x');
    const Case cases[] = {
        {"empty", "", std::string(1, '\0')},
        {"inside one word", "ab", std::string("ab\0", 3)},
        {"a whole word", "abcd", std::string("abcd\0", 5)},
        {"across words", "abcdefg", std::string("abcdefg\0", 8)},
        {"longer than the field", longText, std::string(kNameSize - 1, 'x') + '\0'},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ProgramRecord record;
        std::memset(record.data(), '#', ProgramRecord::kSize);
        writeRecordText(record, kNameOffset, kNameSize, c.text.c_str());

        const std::string field = nameField(record);
        EXPECT_EQ(c.written, field.substr(0, c.written.size()));
        EXPECT_EQ(std::string(kNameSize - c.written.size(), '#'), field.substr(c.written.size()));
        EXPECT_EQ('#', record.data()[kNameOffset - 1]);
        EXPECT_EQ('#', record.data()[kNameOffset + kNameSize]);
    }
}

// A field read stops at its terminator, at the field's end where a chunk left none, and at the
// room the reader has, and the reader always gets a terminated text.
TEST(RecordText, AReadStopsAtTheTerminatorTheFieldsEndOrTheReadersRoom)
{
    struct Case
    {
        const char* label;
        std::string field; // the field's bytes, padded with '#' to its size
        std::size_t room;
        std::string read;
    };
    const Case cases[] = {
        {"terminated inside a word", std::string("abcdef\0gh", 9), 64, "abcdef"},
        {"terminated at a word's start", std::string("abcd\0", 5), 64, "abcd"},
        {"no terminator", std::string(kNameSize, 'z'), 64, std::string(kNameSize, 'z')},
        {"less room than text", "abcdefgh", 4, "abc"},
        {"room for the terminator only", "abc", 1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ProgramRecord record;
        std::memset(record.data(), '#', ProgramRecord::kSize);
        std::memcpy(record.data() + kNameOffset, c.field.data(), c.field.size());

        char out[kNameSize + 16];
        std::memset(out, '?', sizeof out);
        readRecordText(record, kNameOffset, kNameSize, out, c.room);
        EXPECT_EQ(c.read, std::string(out));
        EXPECT_EQ('?', out[c.read.size() + 1]);
    }
}

} // namespace
