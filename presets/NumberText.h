#pragma once

#include <string>
#include <string_view>

// Numbers in the library's text files, always with '.' as the decimal point whatever locale
// the host process has set.
class NumberText
{
public:
    // The "%e" form: one digit, the point, six digits and the exponent ("1.500000e+00").
    static std::string formatExponent(double value);

    // A float as text that parseDouble reads back as exactly that float: the "%e" form when it
    // does, else the same form with nine significant digits.
    static std::string formatFloat(float value);

    // The number that text starts with (leading blanks and a sign allowed, any number of exponent
    // digits); 0 when text starts with no number. Infinities and NaN are not numbers here.
    static double parseDouble(std::string_view text);
};
