/*
 * Blits premultiplied ARGB pixels one for one into a context's image, which is opaque wherever it
 * has been written. The copy turns the target rectangle into image coordinates and cuts it to the
 * clip and to the source's extent. Each row then takes one of two paths: a plain memory copy when
 * the mode would leave an all-opaque row unchanged, or a per-pixel switch that blends through lay
 * and scale. isOpaque applies the same row test to a whole picture.
 */
#include "platform/vstgui/ImageBlit.h"

#include <cstring>

namespace imageblit
{

namespace
{

// (a x b) / 255, rounded.
inline int scale(int a, int b)
{
    // Two shifts replace the division: 255 x 255 becomes 65153 with the 128 added, and (65153 +
    // 254) >> 8 is 255, so full times full stays full.
    const int product = a * b + 128;
    return (product + (product >> 8)) >> 8;
}

inline void lay(juce::PixelARGB& pixel, const juce::PixelARGB& source, int alpha)
{
    const int a = scale(source.getAlpha(), alpha);
    // With a premultiplied source, a scaled colour is at most a and the pixel's share at most
    // keep, so the sums cannot pass 255 and wrap in the casts. Alpha and red 128 over red 255, at
    // alpha 255, give 128 + 127 = 255.
    const int keep = 255 - a;
    pixel.setARGB(255, (juce::uint8)(scale(source.getRed(), alpha) + scale(pixel.getRed(), keep)),
                  (juce::uint8)(scale(source.getGreen(), alpha) + scale(pixel.getGreen(), keep)),
                  (juce::uint8)(scale(source.getBlue(), alpha) + scale(pixel.getBlue(), keep)));
}

// Whether every pixel of a packed row of premultiplied ARGB pixels has full alpha: the pixels
// are and-ed together as words and the alpha bits of the result looked at.
bool isOpaqueRow(const juce::uint8* row, int count)
{
    // Read from a real pixel in memory, so the mask fits the byte order PixelARGB has on the
    // platform.
    static const juce::uint32 alphaBits = [] {
        const juce::PixelARGB opaque(255, 0, 0, 0);
        juce::uint32 word = 0;
        std::memcpy(&word, &opaque, sizeof word);
        return word;
    }();
    // Starts with all bits set, so an empty row counts as opaque.
    juce::uint32 all = ~juce::uint32 {0};
    for (int i = 0; i < count; ++i)
    {
        juce::uint32 word = 0;
        std::memcpy(&word, row + i * sizeof word, sizeof word);
        all &= word;
    }
    return (all & alphaBits) == alphaBits;
}

} // namespace

bool isOpaque(const juce::Image& image)
{
    if (image.getFormat() != juce::Image::ARGB)
        return image.isValid() && image.getFormat() == juce::Image::RGB;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    // isOpaqueRow steps four bytes a pixel; any other spacing is answered with false, without a
    // look at the pixels.
    if (pixels.pixelStride != (int)sizeof(juce::PixelARGB))
        return false;
    for (int row = 0; row < image.getHeight(); ++row)
        if (!isOpaqueRow(pixels.getLinePointer(row), image.getWidth()))
            return false;
    return true;
}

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
    // A source position is the target position plus the shift. With target.left 100, srcOffset.h
    // 10 and a source 50 wide, shiftX is -90 and columns 90 to 139 have source pixels; column 100
    // reads source column 10.
    visible.bound({-shiftX, -shiftY, source.getWidth() - shiftX, source.getHeight() - shiftY});
    if (visible.isEmpty() || alpha <= 0)
        return;
    // Above 255, keep in lay could turn negative.
    alpha = std::min(alpha, 255);

    const juce::Image::BitmapData from(source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to(dest.getImage(), juce::Image::BitmapData::readWrite);
    // Row by row, with the mode chosen once per row; an opaque source pixel comes out as itself
    // in every mode but the keyed one, whose key it may be.
    const int count = visible.right - visible.left;
    const bool packed = from.pixelStride == (int)sizeof(juce::PixelARGB) && to.pixelStride == (int)sizeof(juce::PixelARGB);
    const bool opaqueCopies = mode == Mode::copy || mode == Mode::over || (mode == Mode::blend && alpha == 255);
    for (int y = visible.top; y < visible.bottom; ++y)
    {
        const juce::uint8* src = from.getPixelPointer(visible.left + shiftX, y + shiftY);
        juce::uint8* out = to.getPixelPointer(visible.left, y);
        if (packed && opaqueCopies && isOpaqueRow(src, count))
        {
            std::memcpy(out, src, (size_t)count * sizeof(juce::PixelARGB));
            continue;
        }
        for (int i = 0; i < count; ++i, src += from.pixelStride, out += to.pixelStride)
        {
            const auto& source = *reinterpret_cast<const juce::PixelARGB*>(src);
            auto& pixel = *reinterpret_cast<juce::PixelARGB*>(out);
            const bool opaque = source.getAlpha() == 255;
            switch (mode)
            {
            case Mode::copy:
            {
                // The result has no alpha, so the colour is written at full strength: red 64 at
                // alpha 128 comes out as about 127.
                juce::PixelARGB straight = source;
                if (!opaque)
                    straight.unpremultiply();
                pixel.setARGB(255, straight.getRed(), straight.getGreen(), straight.getBlue());
                break;
            }
            case Mode::keyedOver:
            {
                juce::PixelARGB straight = source;
                straight.unpremultiply();
                // The key is compared with the colour before premultiplication, and its own alpha
                // plays no part. A match leaves the target pixel as it was.
                if (straight.getRed() == key.red && straight.getGreen() == key.green && straight.getBlue() == key.blue)
                    break;
                if (opaque)
                    pixel = source;
                else
                    lay(pixel, source, 255);
                break;
            }
            case Mode::over:
                if (opaque)
                    pixel = source;
                else
                    lay(pixel, source, 255);
                break;
            case Mode::blend:
                if (opaque && alpha == 255)
                    pixel = source;
                else
                    lay(pixel, source, alpha);
                break;
            }
        }
    }
}

} // namespace imageblit
