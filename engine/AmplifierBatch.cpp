/*
 * Renders one block for a set of amplifiers in three stages: beginBlock fills a gain and a signal
 * row for each, runBlockers filters the signal rows together, and endBlock finishes each amplifier
 * from its rows and last filter state. The list holds pointers, so the amplifiers must outlive
 * run. Call clear and add again before each run, because run compacts the list in place but leaves
 * count as it was.
 */
#include "engine/AmplifierBatch.h"

#include <algorithm>
#include <xmmintrin.h>

#include "engine/CVca.h"

namespace
{
// Copies a rows x columns block (both multiples of 4) from rows `fromStride` apart into its
// transpose, rows `toStride` apart, four by four.
void transpose(const float* from, int fromStride, int rows, int columns, float* to, int toStride)
{
    for (int r = 0; r < rows; r += 4)
    {
        for (int c = 0; c < columns; c += 4)
        {
            const float* source = from + r * fromStride + c;
            // Aligned loads and stores: both blocks must start on 16 bytes and both strides be
            // multiples of 4.
            __m128 row0 = _mm_load_ps(source);
            __m128 row1 = _mm_load_ps(source + fromStride);
            __m128 row2 = _mm_load_ps(source + 2 * fromStride);
            __m128 row3 = _mm_load_ps(source + 3 * fromStride);
            _MM_TRANSPOSE4_PS(row0, row1, row2, row3);
            // The square at row 4, column 8 lands at row 8, column 4.
            float* target = to + c * toStride + r;
            _mm_store_ps(target, row0);
            _mm_store_ps(target + toStride, row1);
            _mm_store_ps(target + 2 * toStride, row2);
            _mm_store_ps(target + 3 * toStride, row3);
        }
    }
}
} // namespace

void AmplifierBatch::clear()
{
    count = 0;
}

void AmplifierBatch::add(CVca& amplifier)
{
    // Amplifiers beyond kVoiceCount are dropped silently.
    if (count < kVoiceCount)
    {
        amplifiers[count++] = &amplifier;
    }
}

template <int Lanes>
void AmplifierBatch::runBlockers(int used)
{
    static_assert(Lanes % 4 == 0 && kBlockSize % 4 == 0, "lanes and samples turn four by four");
    // Unused lanes run on zeros, which stay zero.
    for (int k = used; k < Lanes; ++k)
    {
        std::fill(signal[k], signal[k] + kBlockSize, 0.0f);
    }
    transpose(&signal[0][0], kBlockSize, Lanes, kBlockSize, &drive[0][0], kVoiceCount);

    alignas(64) float state[Lanes];
    alignas(64) float inputGain[Lanes];
    alignas(64) float pole[Lanes];
    for (int k = 0; k < Lanes; ++k)
    {
        const bool inUse = k < used;
        state[k] = inUse ? amplifiers[k]->dcState : 0.0f;
        inputGain[k] = inUse ? amplifiers[k]->dcInputGain : 0.0f;
        pole[k] = inUse ? amplifiers[k]->dcPole : 0.0f;
    }
    for (int n = 0; n < kBlockSize; ++n)
    {
        for (int k = 0; k < Lanes; ++k)
        {
            // The state is a one-pole low-pass of the drive; subtracting it removes the slow part.
            state[k] = inputGain[k] * drive[n][k] + pole[k] * state[k];
            drive[n][k] -= state[k];
        }
    }
    for (int k = 0; k < used; ++k)
    {
        lastState[k] = state[k];
    }

    transpose(&drive[0][0], kVoiceCount, kBlockSize, Lanes, &signal[0][0], kBlockSize);
}

void AmplifierBatch::run()
{
    // Amplifiers whose block ends early (stopped, silent or without input) take no lane.
    int used = 0;
    for (int k = 0; k < count; ++k)
    {
        // A refused amplifier leaves used unchanged, so the next one overwrites its rows.
        if (amplifiers[k]->beginBlock(gain[used], signal[used]))
        {
            // Since used never exceeds k, only entries already visited are overwritten.
            amplifiers[used++] = amplifiers[k];
        }
    }
    if (used == 0)
    {
        return;
    }
    // Five amplifiers run in 8 lanes, three of them zero.
    if (used <= 8)
    {
        runBlockers<8>(used);
    }
    else if (used <= 16)
    {
        runBlockers<16>(used);
    }
    else
    {
        runBlockers<kVoiceCount>(used);
    }
    for (int k = 0; k < used; ++k)
    {
        amplifiers[k]->endBlock(gain[k], signal[k], lastState[k]);
    }
}
