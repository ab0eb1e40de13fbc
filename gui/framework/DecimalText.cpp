#include "gui/framework/DecimalText.h"

#include <charconv>
#include <cmath>

namespace DecimalText
{

namespace
{
// Where the digits of the leading number start, past blanks and one sign; npos when there is no
// number to read there.
std::size_t digitsStart(std::string_view text, bool& negative)
{
    std::size_t i = text.find_first_not_of(" \t\n\r\f\v");
    negative = false;
    if (i == std::string_view::npos)
        return i;
    if (text[i] == '+' || text[i] == '-')
    {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars reads a sign of its own; a second one is no number.
    if (i >= text.size() || text[i] == '+' || text[i] == '-')
        return std::string_view::npos;
    return i;
}

template <typename T>
T parse(std::string_view text)
{
    bool negative = false;
    const std::size_t start = digitsStart(text, negative);
    if (start == std::string_view::npos)
        return T {};
    T value {};
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (result.ec != std::errc())
        return T {};
    return negative ? -value : value;
}
} // namespace

double parseLeading(std::string_view text)
{
    const double value = parse<double>(text);
    return std::isfinite(value) ? value : 0.0;
}

long parseInteger(std::string_view text)
{
    return parse<long>(text);
}

std::string formatFixed2(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 2);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string("0.00");
}

} // namespace DecimalText
