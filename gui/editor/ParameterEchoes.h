#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// Echoes that arrive off the editor's thread, kept until its next idle: the latest value per
// index, the latest integer per matrix line, the latest highlight per index, the latest state
// per key and a preset refresh, in fixed slots made with the editor, with no lock and no
// allocation, so the audio thread may post.
class ParameterEchoes
{
public:
    static constexpr int kValueCount = 225;   // parameter indices 0..224
    static constexpr int kFirstIntIndex = 194; // matrix lines 194..204
    static constexpr int kIntCount = 11;
    static constexpr int kHighlightCount = 225; // highlights of parameters 0..224
    static constexpr int kNoteCount = 128;

    // False when the index has no slot.
    bool postValue(int index, float value);
    bool postInt(int index, int value);
    bool postHighlight(int parameter, float colour);
    // Velocity 0 releases the key; note -1 releases every key.
    bool postNote(int note, int velocity);
    void postRefresh() { refresh.store(true, std::memory_order_release); }
    // Drops everything waiting.
    void clear();

    // Hands every waiting echo to the editor, in index order: values, integers, highlights,
    // keys, then the refresh.
    template <typename OnValue, typename OnInt, typename OnHighlight, typename OnNote, typename OnRefresh>
    void drain(OnValue&& onValue, OnInt&& onInt, OnHighlight&& onHighlight, OnNote&& onNote, OnRefresh&& onRefresh)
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
        for (int i = 0; i < kNoteCount; ++i)
            if (notes[(size_t)i].take())
                onNote(i, (int)notes[(size_t)i].bits.load(std::memory_order_relaxed));
        if (refresh.exchange(false, std::memory_order_acq_rel))
            onRefresh();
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
    std::array<Slot, kNoteCount> notes;
    std::atomic<bool> refresh {false};
};
