#pragma once

#include <string>
#include <string_view>

// Numbers typed into or shown by the editor's text fields, always with '.' as the decimal point
// whatever locale the host has set.
namespace DecimalText
{

// The number the text starts with (leading blanks and one sign allowed), 0 when it starts with
// none or the number is out of range.
double parseLeading(std::string_view text);
// The whole number the text starts with, in base 10; 0 when none.
long parseInteger(std::string_view text);
// The value with two decimals ("0.50").
std::string formatFixed2(double value);

} // namespace DecimalText
