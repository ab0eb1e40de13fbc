#pragma once

#include "resources/BitmapInfo.h"
#include "tools/artwork/TransitionArt.h"

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <optional>

// Draws the picture of any id of the table. Every picture but the transition frames is kept once
// drawn: the frames are made from the main backgrounds and the controls' pictures.
class ArtworkCatalogue
{
public:
    juce::Image draw(const resources::BitmapInfo& info);

private:
    juce::Image drawNew(const resources::BitmapInfo& info);
    const juce::Image& picture(int id);
    const TransitionArt::Layouts& layouts();

    std::map<int, juce::Image> kept;
    std::optional<TransitionArt::Layouts> transitionLayouts;
};
