#include "presets/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace
{

// The power of ten of a decimal number's leading nonzero digit ("123.4e5" gives 7, "0.001" gives
// -3), with the exponent read saturated so that no run of digits overflows anything.
long long decimalMagnitude(std::string_view number)
{
    constexpr long long kExponentLimit = 1000000000000LL;
    const std::size_t mark = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, mark);
    long long exponent = 0;
    if (mark != std::string_view::npos)
    {
        std::string_view digits = number.substr(mark + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
            digits.remove_prefix(1);
        for (const char c : digits)
            exponent = std::min(kExponentLimit, exponent * 10 + (c - '0'));
        if (negative)
            exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t leading = mantissa.find_first_of("123456789");
    if (leading == std::string_view::npos)
        return exponent;
    // digits between the point and the leading digit count down, those after it up
    const long long position = leading < point ? static_cast<long long>(point - leading) - 1
                                               : -static_cast<long long>(leading - point);
    return exponent + position;
}

} // namespace

std::string NumberText::formatExponent(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific, 6);
    return std::string(buffer, result.ptr);
}

std::string NumberText::formatFloat(float value)
{
    const std::string text = formatExponent(value);
    if (static_cast<float>(parseDouble(text)) == value)
        return text;
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::scientific, 8);
    return std::string(buffer, result.ptr);
}

double NumberText::parseDouble(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;

    bool negative = false;
    if (start < text.size() && (text[start] == '+' || text[start] == '-'))
    {
        negative = text[start] == '-';
        ++start;
    }
    // from_chars takes no sign of its own, and a second sign is no number
    if (start >= text.size() || text[start] == '+' || text[start] == '-')
        return 0.0;

    double value = 0.0;
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range)
    {
        // too small a magnitude reads as 0, too large a one saturates
        const std::string_view digits(text.data() + start, static_cast<std::size_t>(result.ptr - text.data()) - start);
        value = decimalMagnitude(digits) < 0 ? 0.0 : std::numeric_limits<double>::max();
    }
    else if (result.ec != std::errc() || !std::isfinite(value))
    {
        return 0.0;
    }
    return negative ? -value : value;
}
