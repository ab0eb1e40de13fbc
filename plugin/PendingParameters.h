#pragma once

#include <atomic>
#include <cstdint>

// Parameter indices whose stored value the engine has not applied yet. Any thread marks an
// index; the audio thread takes the marked indices in ascending order at the start of an engine
// block. While a whole program is being stored, taking is held back so that a program change is
// never heard half applied.
class PendingParameters
{
public:
    static constexpr int kCount = 256;

    void mark(int index)
    {
        if (index >= 0 && index < kCount)
            words[index >> 6].fetch_or(uint64_t(1) << (index & 63));
    }

    void holdBack() { holdCount.fetch_add(1); }
    void release() { holdCount.fetch_sub(1); }
    bool heldBack() const { return holdCount.load() != 0; }

    // Calls apply(index) for every marked index in ascending order and unmarks it.
    template <typename Apply>
    void take(Apply&& apply)
    {
        for (int word = 0; word < kCount / 64; ++word)
        {
            uint64_t bits = words[word].exchange(0);
            while (bits != 0)
            {
                const int bit = __builtin_ctzll(bits);
                bits &= bits - 1;
                apply(word * 64 + bit);
            }
        }
    }

private:
    std::atomic<uint64_t> words[kCount / 64] {};
    std::atomic<int> holdCount {0};
};
