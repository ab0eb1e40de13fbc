/*
 * Provides a drawing context with its own image, filled with a background colour, and copies parts
 * of it to another context.
 */
#include "platform/vstgui/COffscreenContext.h"

#include "platform/vstgui/ImageBlit.h"

namespace
{

juce::Image makeOffscreenImage(int width, int height, const CColor& background)
{
    juce::Image image(juce::Image::ARGB, std::max(width, 1), std::max(height, 1), false);
    // The image is created uncleared, so this fill is needed. The colour is built without its
    // alpha and is therefore opaque.
    image.clear(image.getBounds(), juce::Colour(background.red, background.green, background.blue));
    return image;
}

} // namespace

COffscreenContext::COffscreenContext(CFrame* frame, int width, int height, const CColor& background)
    : CDrawContext(makeOffscreenImage(width, height, background)), frame(frame)
{
}

void COffscreenContext::copyFrom(CDrawContext* dest, const CRect& destRect, const CPoint& srcOffset)
{
    if (dest == nullptr)
        return;
    imageblit::copy(getImage(), srcOffset, *dest, destRect, imageblit::Mode::copy);
}
