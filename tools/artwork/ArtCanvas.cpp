/*
 * Builds blank canvases for pictures, paints them frame by frame and flattens a finished drawing
 * to an opaque one. A keyed picture starts in transparent(), is painted through eachFrame() and
 * ends in keyed(); an unkeyed one can start in opaque() and skip the last step. Frames are stacked
 * from top to bottom, info.frameHeight() pixels apart.
 */
#include "tools/artwork/ArtCanvas.h"

#include "tools/artwork/ArtPalette.h"

juce::Image ArtCanvas::keyed(const juce::Image& drawing, juce::Colour matte)
{
    juce::Image out(juce::Image::RGB, drawing.getWidth(), drawing.getHeight(), false, juce::SoftwareImageType());
    const juce::Image::BitmapData src(drawing, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst(out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < drawing.getHeight(); ++y)
    {
        for (int x = 0; x < drawing.getWidth(); ++x)
        {
            // The cast reads four-byte premultiplied pixels, so the drawing must be an ARGB image
            // such as transparent() returns.
            const auto p = *reinterpret_cast<const juce::PixelARGB*>(src.getPixelPointer(x, y));
            auto* q = reinterpret_cast<juce::PixelRGB*>(dst.getPixelPointer(x, y));
            const int a = p.getAlpha();
            if (a < kKeyCoverage)
            {
                q->setARGB(255, ArtPalette::key.getRed(), ArtPalette::key.getGreen(), ArtPalette::key.getBlue());
                continue;
            }
            // The source is premultiplied: out = source + matte x (1 - alpha).
            const auto under = [a](int m) { return m * (255 - a) / 255; };
            // Alpha 128, premultiplied red 100 and matte red 30 give 100 + 30 * 127 / 255 = 114. A
            // premultiplied channel is at most alpha and the matte part at most 255 - alpha, so
            // the sum fits a byte.
            q->setARGB(255, static_cast<juce::uint8>(p.getRed() + under(matte.getRed())),
                       static_cast<juce::uint8>(p.getGreen() + under(matte.getGreen())),
                       static_cast<juce::uint8>(p.getBlue() + under(matte.getBlue())));
        }
    }
    return out;
}

juce::Image ArtCanvas::transparent(const resources::BitmapInfo& info)
{
    return juce::Image(juce::Image::ARGB, info.width, info.height, true, juce::SoftwareImageType());
}

juce::Image ArtCanvas::opaque(const resources::BitmapInfo& info, juce::Colour fill)
{
    juce::Image image(juce::Image::RGB, info.width, info.height, false, juce::SoftwareImageType());
    image.clear(image.getBounds(), fill);
    return image;
}

void ArtCanvas::eachFrame(juce::Image& image, const resources::BitmapInfo& info, const FramePainter& paint)
{
    const int h = info.frameHeight();
    for (int f = 0; f < info.frames; ++f)
    {
        // A fresh context per frame drops the previous frame's clip and origin. The clip is set
        // before the origin moves, so both use image coordinates.
        juce::Graphics g(image);
        g.reduceClipRegion(0, f * h, info.width, h);
        g.setOrigin(0, f * h);
        paint(g, f, {0.0f, 0.0f, static_cast<float>(info.width), static_cast<float>(h)});
    }
}
