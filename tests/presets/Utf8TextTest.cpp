/*
 * Runs one table of byte strings through a check, a lenient conversion and a strict one. Malformed
 * input must fail the check, come out of the lenient conversion with U+FFFD in place of the bad
 * bytes, and give no value from the strict one.
 */
#include "presets/Utf8Text.h"

#include <gtest/gtest.h>

#include <optional>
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
    // Each rejected byte gets its own U+FFFD, so the three bytes of the surrogate give three. The
    // NUL case passes its length, 3, because a plain literal would end at the NUL, and its
    // expected text is split so that the b is not read as another hex digit of \xBD.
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
        // names are taken whole or not at all: a byte-order mark is a character of the name
        const std::optional<juce::String> name = Utf8Text::toString(c.bytes);
        ASSERT_EQ(name.has_value(), c.valid);
        if (name)
        {
            EXPECT_EQ(*name, juce::String::fromUTF8(c.bytes.data(), static_cast<int>(c.bytes.size())));
        }
    }
}
