/*
 * Checks that any text becomes a single token short enough for a preset path, and that a name
 * already taken among its siblings gets a number.
 */
#include "presets/EntryName.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

TEST(EntryName, MakesSingleTokensOfBoundedLength)
{
    struct Case
    {
        std::string text;
        std::string name;
    };
    // Replacement goes byte by byte, so the two UTF-8 bytes of é give two underscores; dots stay,
    // but a slash never survives to split the name into path levels.
    const Case cases[] = {
        {"Pads", "Pads"},
        {"", ""},
        {"Pads FACTORY", "Pads_FACTORY"},
        {"../../x", ".._.._x"},
        {"Lead/Pads", "Lead_Pads"},
        {"tab\there", "tab_here"},
        {"caf\xC3\xA9", "caf__"},
        {"{curly}~", "_curly__"},
        {std::string(200, 'a'), std::string(kMaxEntryNameLength, 'a')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.name, makeEntryName(c.text));
    }
}

TEST(EntryName, ThreeLongestNamesFitThePresetPath)
{
    // The 2 counts the slashes between bank, sub-bank and preset, and the - 1 keeps a byte for the
    // terminator.
    EXPECT_LE(3 * kMaxEntryNameLength + 2, ProgramRecord::kPresetPathSize - 1);
}

TEST(EntryName, UniqueNamesCountUpFromTheRequestedOne)
{
    const std::string longest(kMaxEntryNameLength, 'n');
    struct Case
    {
        const char* label;
        std::string requested;
        std::set<std::string> siblings;
        std::string name;
    };
    // Numbers start at 0, and an empty request gets one even without siblings. The longest name
    // loses one character to its digit, so its length stays at the limit.
    const Case cases[] = {
        {"free", "A", {"B"}, "A"},
        {"taken", "A", {"A"}, "A0"},
        {"taken twice", "A", {"A", "A0"}, "A1"},
        {"empty", "", {}, "Default0"},
        {"empty with defaults taken", "", {"Default0"}, "Default1"},
        {"longest taken: cut to make room", longest, {longest}, longest.substr(1) + "0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.name, uniqueEntryName(c.requested, [&c](const std::string& name) { return c.siblings.count(name) != 0; }));
    }
}

} // namespace
