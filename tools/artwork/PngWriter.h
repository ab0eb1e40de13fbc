#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Encodes a picture as PNG at the strongest compression: RGB for opaque and keyed pictures, RGBA
// for pictures with an alpha channel. No time or text chunks, so equal pixels give equal bytes.
class PngWriter
{
public:
    static std::vector<unsigned char> encode(const juce::Image& image);
};
