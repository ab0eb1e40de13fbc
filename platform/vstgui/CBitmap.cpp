#include "platform/vstgui/CBitmap.h"

#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/ImageBlit.h"
#include "resources/BitmapResources.h"

namespace
{

juce::Image decodeResource(int id)
{
    const resources::EmbeddedPng png = resources::findBitmap(id);
    if (png.data == nullptr || png.size == 0)
        return {};
    const juce::Image decoded = juce::ImageFileFormat::loadFrom(png.data, png.size);
    return decoded.isValid() ? decoded.convertedToFormat(juce::Image::ARGB) : juce::Image();
}

} // namespace

CBitmap::CBitmap(int resourceId) : resourceId(resourceId), image(decodeResource(resourceId))
{
}

CBitmap::CBitmap(const juce::Image& picture)
    : image(picture.isValid() ? picture.convertedToFormat(juce::Image::ARGB) : juce::Image())
{
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset)
{
    if (context != nullptr)
        imageblit::copy(image, offset, *context, rect, imageblit::Mode::over);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset)
{
    if (context != nullptr)
        imageblit::copy(image, offset, *context, rect, keyed ? imageblit::Mode::keyedOver : imageblit::Mode::over,
                        transparentColor);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset, unsigned char alpha)
{
    if (context != nullptr)
        imageblit::copy(image, offset, *context, rect, imageblit::Mode::blend, {}, alpha);
}

void CBitmap::setTransparentColor(const CColor& color)
{
    transparentColor = color;
    keyed = true;
}
