#pragma once

#include "soundmap/PresetMapRecord.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// Draws the clouds of the sound map's background, 1024 x 1024 pixels: every preset adds to each
// pixel within about 268 pixels of its place the colour of its instrument type, weighed by 40 less
// the squared distance to the power 0.33, over a dark green base; the sums are then stretched so
// that the least lit channel value of the picture becomes 40 and the brightest 255.
//
// A preset is drawn only over the pixels it reaches, its weight read from a table, and the presets
// of one type are summed into one density that takes the type's colour once, at the end. The rows
// are drawn in bands shared among threads; each pixel is summed by one thread, in the order of the
// records, so the picture is the same to the byte whatever the number of threads.
class MapBackgroundRenderer
{
public:
    // The threads a picture is drawn with when none are given: as many as the cores this process
    // may run on.
    static int defaultThreadCount();

    // threads: the drawing threads, the calling one included (at least 1).
    explicit MapBackgroundRenderer(const std::vector<PresetMapRecord>& records, int threads = defaultThreadCount());

    // The picture; a null image when it cannot be made, or when stopRequested answered true. The
    // request is asked on the calling thread only, before each band of rows that thread draws, a
    // few milliseconds of work apart; the other threads end at their next band once it answered
    // true, and all of them have ended when this returns.
    juce::Image render(const std::function<bool()>& stopRequested = {}) const;

private:
    struct Source
    {
        float x, y;
        int density;
        int firstRow, lastRow;
    };

    void drawBand(int band, std::vector<float>& densities, std::vector<float>& light, float& largest,
                  float& smallest) const;

    struct Colour
    {
        float red, green, blue;
    };

    std::vector<Source> sources;
    // The palette colour of each density, each channel 0..1.
    std::vector<Colour> colours;
    int threads;
};
