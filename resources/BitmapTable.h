#pragma once

#include "resources/BitmapInfo.h"

#include <array>
#include <cstddef>

// Every picture of the editor: id, size of the whole strip, frames stacked vertically, and
// whether it is drawn with the colour key. The artwork generator draws exactly these pictures
// and the plug-in library embeds them; the looks and panels rely on these sizes.
namespace resources
{

// Consecutive ids that share one size.
struct BitmapRun
{
    int firstId;
    int count;
    int width;
    int height;
    int frames;
    bool keyed;
};

inline constexpr BitmapRun kBitmapRuns[] = {
    // Toolbar: background, kick buttons (released, pressed), menu faces (normal and pressed as
    // two pictures), on/off buttons (off, on), the MIDI lamp (off, on).
    {128, 1, 1010, 27, 1, false},  // background
    {129, 1, 30, 44, 2, false},    // save
    {130, 2, 30, 22, 1, false},    // save-as menu, pressed
    {132, 2, 11, 17, 1, false},    // bank menu arrow, pressed
    {135, 2, 11, 17, 1, false},    // sub-bank menu arrow, pressed
    {137, 2, 11, 17, 1, false},    // preset menu arrow, pressed
    {140, 2, 30, 22, 1, false},    // export menu, pressed
    {142, 2, 31, 44, 2, false},    // Van5 and VS mode
    {144, 2, 37, 44, 2, false},    // delay and chorus on/off
    {146, 2, 15, 16, 2, false},    // next and preceding preset
    {148, 1, 10, 20, 2, false},    // MIDI lamp
    {149, 1, 31, 44, 2, false},    // Hybrid mode
    {150, 1, 37, 17, 1, false},    // channel, polyphony and play-mode menus
    {151, 2, 30, 22, 1, false},    // import menu, pressed
    {153, 1, 31, 44, 2, false},    // effect settings
    {154, 1, 37, 44, 2, false},    // sound map on/off
    // Knob strips of 64 frames from the lowest value; the wheels run from the highest.
    {200, 1, 28, 1728, 64, true},
    {201, 1, 25, 1728, 64, true},
    {202, 1, 27, 1792, 64, true},
    {205, 1, 27, 1728, 64, true},
    {210, 1, 29, 1664, 64, true},
    {211, 1, 25, 1728, 64, true},
    {220, 2, 11, 5184, 64, true},  // modulation and pitch wheels
    {230, 1, 109, 7076, 61, true}, // vector joystick handle over its diamond
    {240, 1, 15, 960, 64, true},
    {250, 1, 22, 1408, 64, true},
    // Switches: on/off strips show "on" first; the three-position strips run from the first state.
    {300, 1, 17, 46, 2, false},
    {301, 1, 17, 92, 4, false},    // program buttons: lit, dark, lit pressed, dark pressed
    {310, 1, 20, 22, 2, true},     // routing switch
    {311, 1, 7, 14, 2, true},      // matrix cell off, on
    {312, 5, 12, 24, 2, true},     // envelope points 0..4, normal and selected
    {317, 2, 6, 7, 1, true},       // loop end and loop start markers
    {350, 1, 19, 108, 3, false},   // portamento mode
    {351, 1, 24, 18, 2, false},
    {352, 1, 14, 36, 2, true},     // off, on
    {353, 1, 7, 81, 3, false},
    // Push buttons: released, pressed.
    {400, 1, 17, 46, 2, true},     // next bank
    {401, 1, 17, 46, 2, true},     // portamento mode and envelope buttons
    {420, 5, 68, 32, 2, true},     // tab buttons: matrix, routing, envelopes, effects, play mode
    {425, 3, 66, 72, 2, true},     // envelope pages: filter, amplifier, vector mix
    {428, 1, 14, 36, 2, true},     // play-mode cycle
    {429, 1, 44, 32, 2, false},    // preference switch: on, off
    // The two digits of the program display: dark, 0..9, bottom bar.
    {450, 1, 15, 276, 12, false},
    {451, 1, 16, 276, 12, false},
    // Main backgrounds: Hybrid, Van5, VS.
    {1000, 3, 1010, 660, 1, false},
    // Tab pages: audio routing, Hybrid matrix, effects, VS matrix, play mode, mixer envelope,
    // filter and amplifier envelopes.
    {1010, 7, 434, 208, 1, false},
    {1017, 1, 739, 183, 1, false}, // about window
    {1018, 1, 772, 97, 1, true},   // effect window of the Van5 layout
    {1019, 1, 130, 101, 1, false}, // wave preview
    // Keyboard keys: C, C#, D, D#, E, F, F#, G, G#, A, A#, B, top C.
    {2000, 1, 24, 399, 3, true},
    {2001, 1, 15, 170, 2, true},
    {2002, 1, 24, 798, 6, true},
    {2003, 1, 14, 170, 2, true},
    {2004, 1, 24, 798, 6, true},
    {2005, 1, 24, 399, 3, true},
    {2006, 1, 14, 170, 2, true},
    {2007, 1, 24, 798, 6, true},
    {2008, 1, 14, 170, 2, true},
    {2009, 1, 25, 798, 6, true},
    {2010, 1, 14, 170, 2, true},
    {2011, 1, 24, 798, 6, true},
    {2012, 1, 25, 399, 3, true},
    // Frames of the mode transitions: Van5 <-> Hybrid (17), Hybrid settling (4), VS <-> Hybrid (7),
    // Van5 <-> VS (13).
    {3000, 41, 1010, 485, 1, false},
    // MIDI learn: slider handle and track, forget, NRPN and close buttons, window, choice field,
    // toolbar menu face and pressed face, learn on/off.
    {99000, 1, 11, 7, 1, true},
    {99001, 1, 22, 61, 1, false},
    {99002, 1, 64, 40, 2, true},
    {99003, 2, 13, 26, 2, true},
    {99005, 1, 280, 114, 1, true},
    {99006, 1, 91, 21, 1, false},
    {99100, 2, 12, 24, 1, false},
    {99102, 1, 34, 48, 2, false},
};

constexpr std::size_t bitmapCount()
{
    std::size_t n = 0;
    for (const auto& run : kBitmapRuns)
        n += static_cast<std::size_t>(run.count);
    return n;
}

constexpr std::array<BitmapInfo, bitmapCount()> expandBitmapRuns()
{
    std::array<BitmapInfo, bitmapCount()> table{};
    std::size_t i = 0;
    for (const auto& run : kBitmapRuns)
        for (int k = 0; k < run.count; ++k)
            table[i++] = {run.firstId + k, run.width, run.height, run.frames, run.keyed};
    return table;
}

inline constexpr auto kBitmapTable = expandBitmapRuns();

constexpr bool isValidBitmapTable()
{
    for (std::size_t i = 0; i < kBitmapTable.size(); ++i)
    {
        const auto& row = kBitmapTable[i];
        if (row.frames < 1 || row.height % row.frames != 0 || row.width < 1)
            return false;
        if (i > 0 && kBitmapTable[i - 1].id >= row.id)
            return false;
    }
    return true;
}

static_assert(isValidBitmapTable(), "ids ascend and every strip divides into whole frames");

// The row of an id, or nullptr when the table has none.
constexpr const BitmapInfo* bitmapTableRow(int id)
{
    std::size_t lo = 0;
    std::size_t hi = kBitmapTable.size();
    while (lo < hi)
    {
        const std::size_t mid = (lo + hi) / 2;
        if (kBitmapTable[mid].id < id)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < kBitmapTable.size() && kBitmapTable[lo].id == id ? &kBitmapTable[lo] : nullptr;
}

} // namespace resources
