#include "presets/EntryName.h"

#include <gtest/gtest.h>

namespace
{

TEST(EntryName, MakesSingleTokensOfBoundedLength)
{
    struct Case
    {
        std::string text;
        std::string name;
    };
    const Case cases[] = {
        {"Pads", "Pads"},
        {"", ""},
        {"Pads FACTORY", "Pads_FACTORY"},
        {"../../x", ".._.._x"},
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

} // namespace
