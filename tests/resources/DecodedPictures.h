#pragma once

#include "resources/BitmapResources.h"

#include <juce_graphics/juce_graphics.h>

#include <map>

// The embedded pictures decoded once for the whole test program, as the editor decodes them.
class DecodedPictures
{
public:
    static const juce::Image& get(int id);

    static bool isKey(juce::Colour c) { return c.getRed() == 0 && c.getGreen() == 255 && c.getBlue() == 0; }
};
