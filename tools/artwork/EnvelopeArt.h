#pragma once

#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

// The small pictures of the envelope editors and the modulation matrix: matrix cells (off, on),
// the five point handles (normal, selected) and the two loop markers.
class EnvelopeArt
{
public:
    static juce::Image draw(const resources::BitmapInfo& info);

private:
    static juce::Image matrixCell(const resources::BitmapInfo& info);
    static juce::Image handle(const resources::BitmapInfo& info, int point);
    static juce::Image loopMarker(const resources::BitmapInfo& info, bool end);
};
