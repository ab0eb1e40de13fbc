#pragma once

#include "soundmap/PresetMapData.h"

#include <juce_core/juce_core.h>

class ISoundMapSupport;

// Draws the background picture of a list of records on a thread of its own, started at once, and
// writes it in place of the old one. When it goes before it is done, it stops between two bands of
// the picture's rows and writes nothing.
class MapBackgroundWriter : private juce::Thread
{
public:
    MapBackgroundWriter(ISoundMapSupport& support, const PresetMapData& records);
    ~MapBackgroundWriter() override;

    // Waits until the picture is written.
    void finish();

private:
    void run() override;

    ISoundMapSupport& support;
    const PresetMapData records;
};
