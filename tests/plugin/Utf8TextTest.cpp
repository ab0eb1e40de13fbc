/*
 * Tables of byte strings check two layers of text input: Utf8Text, which judges and converts raw
 * bytes, and XmlFileReader, which either gives a parsed result or null. Both take a pointer and a
 * length, so the cases hold std::string and may contain any byte.
 */
#include "plugin/Utf8Text.h"
#include "plugin/XmlFileReader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

struct TextCase
{
    const char* label;
    std::string bytes;
    bool valid;
    const char* text; // what fromBytes gives, as UTF-8
};

} // namespace

TEST(Utf8Text, OnlyWellFormedSequencesPassAndTheRestBecomesReplacementCharacters)
{
    // A broken sequence can give several replacement characters: the surrogate's three bytes give
    // three, while the lone lead byte F2 at the end gives one. The byte-order mark is valid but
    // dropped. The NUL case needs its explicit length 3, and its expected text is split so that
    // the "b" is not read as part of the hex escape.
    const TextCase cases[] = {
        {"plain text", "map", true, "map"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB9", true, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB9"},
        {"byte-order mark", "\xEF\xBB\xBFok", true, "ok"},
        {"cut short at the end", "<p>\xF2", false, "<p>\xEF\xBF\xBD"},
        {"lead byte that starts nothing", "\xFE:", false, "\xEF\xBF\xBD:"},
        {"stray continuation byte", "a\x80z", false, "a\xEF\xBF\xBDz"},
        {"overlong form", "\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"NUL inside", std::string("a\0b", 3), false, "a\xEF\xBF\xBD" "b"},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Utf8Text::isValid(c.bytes.data(), c.bytes.size()), c.valid);
        EXPECT_EQ(Utf8Text::fromBytes(c.bytes.data(), c.bytes.size()), juce::String::fromUTF8(c.text));
    }
}

TEST(XmlFileReader, RefusesWhatJuceCannotTakeAndParsesTheRest)
{
    struct Case
    {
        const char* label;
        std::string bytes;
        bool parsed;
    };
    // Comments inside an element pass, but processing instructions are refused wherever these
    // cases put them.
    const Case cases[] = {
        {"declaration and element", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map id=\"1\"/>", true},
        {"comment inside an element", "<map><!--a-->b</map>", true},
        {"processing instruction inside an element", "<map><?a?>b</map>", false},
        {"processing instruction after the declaration", "<?xml version=\"1.0\"?><?a?><map/>", false},
        {"declaration never closed", "<?xml version=\"1.0\"", false},
        {"document type", "<!DOCTYPE map SYSTEM \"other.xml\"><map/>", false},
        {"cut short inside a sequence", "<p>\xF2", false},
        {"empty", "", false},
        {"not XML", "this is <not xml", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Only whether a result came back is compared, not what it contains.
        EXPECT_EQ(XmlFileReader::parse(c.bytes.data(), c.bytes.size()) != nullptr, c.parsed);
    }
}
