/*
 * Holds embedded pictures and images made in code as ARGB and copies them into a draw context. A
 * bitmap made from an id reads only its size from the PNG header; the first getImage, which each
 * draw method calls, decodes the pixels under a mutex and then sets an atomic flag, so later calls
 * skip the lock. A bitmap made from an image counts as decoded from the start. The draw methods
 * differ only in the mode and values they hand to imageblit::copy.
 */
#include "platform/vstgui/CBitmap.h"

#include "platform/os/FreedMemory.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/ImageBlit.h"
#include "resources/BitmapResources.h"

#include <cstring>

namespace
{

// The width and height a PNG file gives in its header, or 0 x 0 when the bytes are no PNG.
juce::Point<int> pngSize(const resources::EmbeddedPng& png)
{
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature (8 bytes), chunk length (4), chunk type (4), width (4) and height (4) make 24, so
    // the size check covers each byte read below.
    constexpr std::size_t kHeaderEnd = 24;
    if (png.data == nullptr || png.size < kHeaderEnd || std::memcmp(png.data, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(png.data + 12, "IHDR", 4) != 0)
        return {};
    // The bytes are widened to unsigned before the shift, as a set top bit would overflow a signed
    // int. Bytes 0, 0, 1, 44 give 256 + 44 = 300.
    const auto bigEndian = [&](std::size_t at) {
        return (int)(((juce::uint32)png.data[at] << 24) | ((juce::uint32)png.data[at + 1] << 16) |
                     ((juce::uint32)png.data[at + 2] << 8) | (juce::uint32)png.data[at + 3]);
    };
    const int w = bigEndian(16);
    const int h = bigEndian(20);
    // A value with the top bit set turns negative in the cast and is refused here along with zero.
    return w > 0 && h > 0 ? juce::Point<int>(w, h) : juce::Point<int>();
}

// A picture as premultiplied ARGB. Pictures without alpha are widened pixel by pixel, so every
// pixel of the result is written.
juce::Image toArgb(const juce::Image& picture)
{
    // An image that is already ARGB is handed back as it is and shares its pixels with the
    // caller's; only the other formats get pixels of their own.
    if (!picture.isValid() || picture.getFormat() == juce::Image::ARGB)
        return picture;
    if (picture.getFormat() != juce::Image::RGB)
        return picture.convertedToFormat(juce::Image::ARGB);
    juce::Image argb(juce::Image::ARGB, picture.getWidth(), picture.getHeight(), false);
    const juce::Image::BitmapData from(picture, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to(argb, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        const juce::uint8* src = from.getLinePointer(y);
        juce::uint8* out = to.getLinePointer(y);
        for (int x = 0; x < picture.getWidth(); ++x, src += from.pixelStride, out += to.pixelStride)
        {
            const auto& rgb = *reinterpret_cast<const juce::PixelRGB*>(src);
            reinterpret_cast<juce::PixelARGB*>(out)->setARGB(255, rgb.getRed(), rgb.getGreen(), rgb.getBlue());
        }
    }
    return argb;
}

juce::Image decodeResource(int id)
{
    const resources::EmbeddedPng png = resources::findBitmap(id);
    if (png.data == nullptr || png.size == 0)
        return {};
    juce::Image picture = toArgb(juce::ImageFileFormat::loadFrom(png.data, png.size));
    // Once decoded, the compressed bytes are not read again while the picture lives: the host's
    // memory need not hold them as well (the transition frames alone are some megabytes).
    os::returnReadPages(png.data, png.size);
    return picture;
}

} // namespace

CBitmap::CBitmap(int resourceId) : resourceId(resourceId)
{
    const juce::Point<int> size = pngSize(resources::findBitmap(resourceId));
    width = size.x;
    height = size.y;
}

CBitmap::CBitmap(const juce::Image& picture) : image(toArgb(picture))
{
    if (image.isValid())
    {
        width = image.getWidth();
        height = image.getHeight();
    }
    // Set even for an invalid image, so getImage never looks up the id, which is still -1 here.
    decoded = true;
}

const juce::Image& CBitmap::getImage() const
{
    if (!decoded.load(std::memory_order_acquire))
    {
        const std::lock_guard<std::mutex> lock(decoding);
        // Another thread may have finished decoding while this one waited for the lock, so the
        // flag is tested again. The relaxed read is enough because the mutex already orders it.
        if (!decoded.load(std::memory_order_relaxed))
        {
            image = decodeResource(resourceId);
            // Stored only after image is complete: a thread that sees true without taking the lock
            // then also sees the finished image. An empty result sets the flag too, so a failed
            // decode is not repeated.
            decoded.store(true, std::memory_order_release);
        }
    }
    return image;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset)
{
    if (context != nullptr)
        imageblit::copy(getImage(), offset, *context, rect, imageblit::Mode::over);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset)
{
    if (context != nullptr)
        imageblit::copy(getImage(), offset, *context, rect, keyed ? imageblit::Mode::keyedOver : imageblit::Mode::over,
                        transparentColor);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset, unsigned char alpha)
{
    if (context != nullptr)
        imageblit::copy(getImage(), offset, *context, rect, imageblit::Mode::blend, {}, alpha);
}

void CBitmap::setTransparentColor(const CColor& color)
{
    transparentColor = color;
    keyed = true;
}
