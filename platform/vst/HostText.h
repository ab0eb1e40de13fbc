#pragma once

#include <cstring>

namespace vst
{

// Copies text into a host buffer, at most `limit` characters and the terminating NUL.
inline void copyLimited(void* hostBuffer, const char* text, int limit)
{
    if (hostBuffer == nullptr)
        return;
    size_t n = strnlen(text, (size_t)limit);
    std::memcpy(hostBuffer, text, n);
    static_cast<char*>(hostBuffer)[n] = 0;
}

} // namespace vst
