/*
 * Pins how doubles turn into text and back: formatting gives six decimals and an exponent of at
 * least two digits, while parsing reads the number a text starts with, yields zero where there is
 * none, and clamps overflow to the largest finite double.
 */
#include "presets/NumberText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(NumberTextTest, WritesTheExponentFormWithAPoint)
{
    struct Case
    {
        double value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {1.5, "1.500000e+00"},
        {100.5, "1.005000e+02"},
        {-0.25, "-2.500000e-01"},
        {0.0, "0.000000e+00"},
        {1.0 / 3.0, "3.333333e-01"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, NumberText::formatExponent(c.value));
        // Six decimals lose digits of 1.0 / 3.0, so the round trip is compared with the text's
        // value, not with c.value.
        EXPECT_DOUBLE_EQ(std::stod(c.text), NumberText::parseDouble(NumberText::formatExponent(c.value)));
    }
}

TEST(NumberTextTest, ReadsTheNumberATextStartsWith)
{
    struct Case
    {
        const char* text;
        double value;
    };
    // Beyond the double range the value's real magnitude decides, however it is written.
    const std::string tinyWithAPositiveExponent = "0." + std::string(400, '0') + "1e+5";
    // 1e400 times 1e-5 is 1e395, still above the double range.
    const std::string hugeWithANegativeExponent = "1" + std::string(400, '0') + "e-5";
    const std::string tinyWithoutAnExponent = "-0." + std::string(400, '0') + "1";
    // The exponent's twenty digits overflow a 64-bit integer.
    const std::string hugeWithAHugeNegativeExponent = "1" + std::string(400, '0') + "e-99999999999999999999";
    // The first four cases borrow their text from the strings above, which must outlive this list.
    const std::vector<Case> cases = {
        {tinyWithAPositiveExponent.c_str(), 0.0},
        {hugeWithANegativeExponent.c_str(), 1.7976931348623157e308},
        {tinyWithoutAnExponent.c_str(), 0.0},
        {hugeWithAHugeNegativeExponent.c_str(), 0.0},
        {"1.5e+000", 1.5},
        {" +2.5xyz", 2.5},
        {"-7", -7.0},
        {"1e-400", 0.0},
        {"-1e400", -1.7976931348623157e308},
        {"+-3", 0.0},
        {"nan", 0.0},
        {"", 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Negative zero equals 0.0 here, so the sign of an underflowed result goes unchecked.
        EXPECT_EQ(c.value, NumberText::parseDouble(c.text));
    }
}

} // namespace
