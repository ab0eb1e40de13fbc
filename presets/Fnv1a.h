#pragma once

#include <cstddef>
#include <cstdint>

// The FNV-1a hash of bytes added piece by piece, 32 or 64 bits wide: what the library keeps to tell
// one text or file from another, never a guard against anyone who wants to forge one.
template <typename Value>
class Fnv1a
{
    static_assert(sizeof(Value) == 4 || sizeof(Value) == 8);

public:
    static constexpr Value kOffsetBasis = sizeof(Value) == 8 ? (Value)14695981039346656037ull : (Value)2166136261u;
    static constexpr Value kPrime = sizeof(Value) == 8 ? (Value)1099511628211ull : (Value)16777619u;

    void add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * kPrime;
    }

    Value value() const { return hash; }

private:
    Value hash = kOffsetBasis;
};
