#include "platform/vstgui/ImageBlit.h"

namespace imageblit
{

namespace
{

// (a x b) / 255, rounded.
inline int scale(int a, int b)
{
    const int product = a * b + 128;
    return (product + (product >> 8)) >> 8;
}

inline void lay(juce::PixelARGB& pixel, const juce::PixelARGB& source, int alpha)
{
    const int a = scale(source.getAlpha(), alpha);
    const int keep = 255 - a;
    pixel.setARGB(255, (juce::uint8)(scale(source.getRed(), alpha) + scale(pixel.getRed(), keep)),
                  (juce::uint8)(scale(source.getGreen(), alpha) + scale(pixel.getGreen(), keep)),
                  (juce::uint8)(scale(source.getBlue(), alpha) + scale(pixel.getBlue(), keep)));
}

} // namespace

void copy(const juce::Image& source, const CPoint& srcOffset, CDrawContext& dest, const CRect& destRect, Mode mode,
          const CColor& key, int alpha)
{
    if (!source.isValid() || source.getFormat() != juce::Image::ARGB)
        return;
    CRect target = destRect;
    target.offset(dest.getOffset().h, dest.getOffset().v);
    CRect visible = target;
    visible.bound(dest.getAbsoluteClip());
    // The part whose source pixels exist.
    const int shiftX = srcOffset.h - target.left;
    const int shiftY = srcOffset.v - target.top;
    visible.bound({-shiftX, -shiftY, source.getWidth() - shiftX, source.getHeight() - shiftY});
    if (visible.isEmpty() || alpha <= 0)
        return;
    alpha = std::min(alpha, 255);

    const juce::Image::BitmapData from(source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to(dest.getImage(), juce::Image::BitmapData::readWrite);
    for (int y = visible.top; y < visible.bottom; ++y)
        for (int x = visible.left; x < visible.right; ++x)
        {
            const auto& src = *reinterpret_cast<const juce::PixelARGB*>(from.getPixelPointer(x + shiftX, y + shiftY));
            auto& pixel = *reinterpret_cast<juce::PixelARGB*>(to.getPixelPointer(x, y));
            switch (mode)
            {
            case Mode::copy:
            {
                juce::PixelARGB straight = src;
                if (straight.getAlpha() != 255)
                    straight.unpremultiply();
                pixel.setARGB(255, straight.getRed(), straight.getGreen(), straight.getBlue());
                break;
            }
            case Mode::keyedOver:
            {
                juce::PixelARGB straight = src;
                straight.unpremultiply();
                if (straight.getRed() == key.red && straight.getGreen() == key.green && straight.getBlue() == key.blue)
                    break;
                lay(pixel, src, 255);
                break;
            }
            case Mode::over:
                lay(pixel, src, 255);
                break;
            case Mode::blend:
                lay(pixel, src, alpha);
                break;
            }
        }
}

} // namespace imageblit
