#pragma once

#include <cstddef>
#include <string_view>

// Builds a short text into a caller's buffer with the number forms of C formatting, always with
// '.' as the decimal point. The text is cut to the buffer and always terminated; a buffer of
// size 0 is left untouched.
class DisplayTextWriter
{
public:
    DisplayTextWriter(char* out, std::size_t size);

    DisplayTextWriter& text(std::string_view part);

    // "%.<decimals>f"; infinities and NaN as "inf", "-inf", "nan".
    DisplayTextWriter& fixed(double value, int decimals);

    // "%d" with an optional plus sign for values >= 0 ("%+d"), at least minDigits digits padded
    // with zeros ("%.2d") and at least width characters padded with blanks on the left ("%3d").
    DisplayTextWriter& integer(long long value, bool plusSign = false, int minDigits = 1,
                               int width = 0);

private:
    void append(const char* part, std::size_t length);

    char* out;
    std::size_t size;
    std::size_t length = 0;
};
