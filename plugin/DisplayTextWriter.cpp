/*
 * Appends text and formatted numbers to a fixed buffer. Numbers are first built in a local array
 * by std::to_chars, which ignores the locale; all output then passes through append, which cuts it
 * to the room left and moves the terminator.
 */
#include "plugin/DisplayTextWriter.h"

#include <charconv>
#include <cstring>

namespace
{

// Room for any double in fixed notation with a few decimals (at most 309 integer digits).
constexpr std::size_t kNumberRoom = 400;

} // namespace

DisplayTextWriter::DisplayTextWriter(char* out, std::size_t size)
    : out(out), size(out == nullptr ? 0 : size)
{
    if (this->size > 0)
        out[0] = '\0';
}

DisplayTextWriter& DisplayTextWriter::text(std::string_view part)
{
    append(part.data(), part.size());
    return *this;
}

DisplayTextWriter& DisplayTextWriter::fixed(double value, int decimals)
{
    char number[kNumberRoom];
    const auto result =
        std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc())
        append(number, static_cast<std::size_t>(result.ptr - number));
    return *this;
}

DisplayTextWriter& DisplayTextWriter::integer(long long value, bool plusSign, int minDigits,
                                              int width)
{
    char digits[32];
    // Adding 1 before negating keeps the lowest long long from overflowing; the unsigned 1 then
    // restores the magnitude, so -5 becomes 4, then 5.
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value < 0 ? -(value + 1) + 1ULL : value);
    const int digitCount = static_cast<int>(result.ptr - digits);
    const int zeros = minDigits > digitCount ? minDigits - digitCount : 0;
    const bool sign = value < 0 || plusSign;
    // Blanks go before the sign and zeros after it: 5 with plusSign, minDigits 2 and width 5 gives
    // two blanks, then +05.
    for (int used = digitCount + zeros + (sign ? 1 : 0); used < width; ++used)
        text(" ");
    if (sign)
        text(value < 0 ? "-" : "+");
    for (int i = 0; i < zeros; ++i)
        text("0");
    append(digits, static_cast<std::size_t>(digitCount));
    return *this;
}

void DisplayTextWriter::append(const char* part, std::size_t partLength)
{
    // The last byte is kept for the terminator; for size 0 the subtraction below would wrap.
    if (size == 0 || length + 1 >= size)
        return;
    const std::size_t room = size - 1 - length;
    const std::size_t count = partLength < room ? partLength : room;
    std::memcpy(out + length, part, count);
    length += count;
    out[length] = '\0';
}
