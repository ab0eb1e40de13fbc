#pragma once

#include "platform/vstgui/CDrawContext.h"

// Copies of image pixels into a drawing context, one for one: destRect (in the context's
// coordinates) receives the source pixels that start at srcOffset, inside the context's clip.
namespace imageblit
{

enum class Mode
{
    copy,      // the source colour replaces the pixel
    over,      // the source is laid over the pixel with its own alpha
    keyedOver, // as over, but pixels of the key colour are left out
    blend,     // as over, with the source alpha scaled by a global alpha
};

void copy(const juce::Image& source, const CPoint& srcOffset, CDrawContext& dest, const CRect& destRect, Mode mode,
          const CColor& key = {}, int alpha = 255);

// Whether every pixel of the picture has full alpha (pictures without an alpha channel always do).
bool isOpaque(const juce::Image& image);

} // namespace imageblit
