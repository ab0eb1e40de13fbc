#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// Parameter echoes that arrive off the editor's thread, kept until its next idle: the latest
// value per index, in fixed slots made with the editor, with no lock and no allocation, so the
// audio thread may post.
class ParameterEchoes
{
public:
    static constexpr int kValueCount = 225;   // parameter indices 0..224
    static constexpr int kFirstIntIndex = 194; // matrix lines 194..204
    static constexpr int kIntCount = 11;
    static constexpr int kHighlightCount = 223; // highlights of parameters 0..222

    // False when the index has no slot.
    bool postValue(int index, float value);
    bool postInt(int index, int value);
    bool postHighlight(int parameter, float colour);

    // Hands every waiting echo to the editor, in index order: values, integers, highlights.
    template <typename OnValue, typename OnInt, typename OnHighlight>
    void drain(OnValue&& onValue, OnInt&& onInt, OnHighlight&& onHighlight)
    {
        for (int i = 0; i < kValueCount; ++i)
            if (values[(size_t)i].take())
                onValue(i, values[(size_t)i].asFloat());
        for (int i = 0; i < kIntCount; ++i)
            if (ints[(size_t)i].take())
                onInt(kFirstIntIndex + i, (int)ints[(size_t)i].bits.load(std::memory_order_relaxed));
        for (int i = 0; i < kHighlightCount; ++i)
            if (highlights[(size_t)i].take())
                onHighlight(i, highlights[(size_t)i].asFloat());
    }

private:
    struct Slot
    {
        std::atomic<uint32_t> bits {0};
        std::atomic<bool> pending {false};

        void post(uint32_t newBits);
        bool take() { return pending.exchange(false, std::memory_order_acq_rel); }
        float asFloat() const;
    };

    std::array<Slot, kValueCount> values;
    std::array<Slot, kIntCount> ints;
    std::array<Slot, kHighlightCount> highlights;
};
