#pragma once

#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

#include <map>

// Draws the picture of any id of the table. The main backgrounds are kept once drawn, since the
// transition frames are made from them.
class ArtworkCatalogue
{
public:
    juce::Image draw(const resources::BitmapInfo& info);

private:
    const juce::Image& background(int id);

    std::map<int, juce::Image> backgrounds;
};
