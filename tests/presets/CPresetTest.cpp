/*
 * Exercises the text side of a preset: attributes parsed from "key=value" lines, and parameter
 * entries whose key and value have a length limit. The first test feeds one preset a series of
 * lines and looks the results up by key and by index. The second tries refused and accepted texts
 * on single entries, then hands heap-allocated entries to a preset.
 */
#include "presets/CPreset.h"
#include "presets/PresetParam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(CPresetTest, ParsesAttributesAndKeepsTheFirstValueOfAKey)
{
    struct Case
    {
        std::string text;
        int result;
        const char* key;
        const char* value;
    };
    // Row order matters because the rows share one preset: the second "mood" row returns 0 yet
    // must leave "dark" in place. Only the first "=" splits, so "a=b=c" gives the value "b=c".
    const std::vector<Case> cases = {
        {"mood=dark", 0, "mood", "dark"},
        {"mood=bright", 0, "mood", "dark"},
        {"a=b=c", 0, "a", "b=c"},
        {"=x", 0, "", "x"},
        {"x=", 0, "x", ""},
        {"no equals", -1, nullptr, nullptr},
        {std::string(300, 'k') + "=" + std::string(300, 'v'), 0, nullptr, nullptr},
    };
    CPreset preset;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 20));
        const int before = preset.getNumAttributes();
        EXPECT_EQ(c.result, preset.addAttribute(c.text));
        if (c.key == nullptr)
            continue;
        const std::string key = c.key;
        const PresetAttribute* found = nullptr;
        // The search runs on to the last match, so a duplicate "mood" entry holding "bright" would
        // be found and fail the test.
        for (int i = 0; i < preset.getNumAttributes(); ++i)
            if (preset.getAttribute(i)->getKey() == key)
                found = preset.getAttribute(i);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(c.value, found->getValue());
        EXPECT_LE(preset.getNumAttributes(), before + 1);
    }
    // The distinct keys are mood, a, the empty key, x and the long one, which therefore sits at
    // index 4.
    EXPECT_EQ(5, preset.getNumAttributes());
    EXPECT_EQ(std::string(300, 'v'), preset.getAttribute(4)->getValue());
    EXPECT_EQ(nullptr, preset.getAttribute(5));
    preset.clearAttributes();
    EXPECT_EQ(0, preset.getNumAttributes());
}

TEST(CPresetTest, ParameterTextsHoldAtMost255Characters)
{
    const std::string longest(255, 'k');
    const std::string tooLong(256, 'v');

    PresetParam refused("CUTOFF_FILTER", tooLong.c_str());
    // The key alone would fit, but one text that is too long leaves both empty.
    EXPECT_EQ("", refused.getKey());
    EXPECT_EQ("", refused.getValue());

    PresetParam param("CUTOFF_FILTER", "5.000000e-01");
    // A refused setter returns -1 and keeps the earlier text.
    EXPECT_EQ(-1, param.setValue(tooLong.c_str()));
    EXPECT_EQ(-1, param.setKey(nullptr));
    EXPECT_EQ("CUTOFF_FILTER", param.getKey());
    EXPECT_EQ("5.000000e-01", param.getValue());
    EXPECT_EQ(0, param.setKey(longest.c_str()));
    EXPECT_EQ(longest, param.getKey());

    CPreset preset;
    preset.addParam(new PresetParam("A", "1"));
    preset.addParam(nullptr);
    EXPECT_EQ(1, preset.getNumParams());
    EXPECT_EQ("A", preset.getParam(0)->getKey());
    EXPECT_EQ(nullptr, preset.getParam(1));
}

} // namespace
