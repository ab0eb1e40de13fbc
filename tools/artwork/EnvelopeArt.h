#pragma once

#include "resources/BitmapInfo.h"

#include <juce_graphics/juce_graphics.h>

// The small pictures of the envelope editors and the modulation matrix: matrix cells (off, on),
// the five point handles (normal, selected) and the two loop markers.
class EnvelopeArt
{
public:
    static juce::Image draw(const resources::BitmapInfo& info);
    // What the envelope pages (1015 mix, 1016 rate/level) show behind their editors: the well of
    // the envelope picture, or the mix diamond with its grid and corner letters, and the labels of
    // the loop choices.
    static void pageDetails(juce::Graphics& g, int id);

private:
    static juce::Image matrixCell(const resources::BitmapInfo& info);
    static juce::Image handle(const resources::BitmapInfo& info, int point);
    static juce::Image loopMarker(const resources::BitmapInfo& info, bool end);
    static void envelopeWell(juce::Graphics& g);
    static void mixDiamond(juce::Graphics& g);
};
