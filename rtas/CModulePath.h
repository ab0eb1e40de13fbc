#pragma once

#include <cstddef>
#include <string_view>

// The full path of the synthesizer's library: at most kMaxLength characters, kept in a fixed
// buffer. Text that would not fit is refused, never cut or overflowed.
class CModulePath
{
public:
    static constexpr size_t kMaxLength = 259;

    CModulePath();

    // False, with the path unchanged, when the result would be longer than kMaxLength.
    bool assign(std::string_view path);
    bool append(std::string_view text);

    const char* c_str() const
    {
        return text;
    }

private:
    char text[kMaxLength + 1];
    size_t length = 0;
};
