#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ptsdk
{

// Copies text into a caller's buffer of size bytes, cut to fit, always terminated.
inline void copyText(char* buffer, int32_t size, std::string_view text)
{
    if (buffer == nullptr || size <= 0)
        return;
    const size_t n = std::min(text.size(), (size_t)size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

// A length-prefixed name as the library keeps type names: one length byte, then the characters.
constexpr int32_t kPascalNameSize = 32;

inline void copyPascalToText(const unsigned char* pascal, char* buffer, int32_t size)
{
    if (pascal == nullptr)
    {
        copyText(buffer, size, {});
        return;
    }
    copyText(buffer, size, std::string_view(reinterpret_cast<const char*>(pascal + 1), pascal[0]));
}

} // namespace ptsdk
