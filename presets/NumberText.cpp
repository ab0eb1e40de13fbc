#include "presets/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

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
        // a negative exponent underflows to 0; anything else overflows and saturates
        const std::string_view digits(text.data() + start, static_cast<std::size_t>(result.ptr - text.data()) - start);
        const std::size_t exponent = digits.find_first_of("eE");
        const bool underflow = exponent != std::string_view::npos && exponent + 1 < digits.size()
                               && digits[exponent + 1] == '-';
        value = underflow ? 0.0 : std::numeric_limits<double>::max();
    }
    else if (result.ec != std::errc() || !std::isfinite(value))
    {
        return 0.0;
    }
    return negative ? -value : value;
}
