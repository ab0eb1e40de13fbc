/*
 * Loads two typefaces from fixed font paths and draws labels that must pass checks of size,
 * contrast and width. draw() runs the checks before it touches the picture, so a refused label
 * leaves no pixels behind. The faces are loaded once and shared by the fonts handed out later.
 */
#include "tools/artwork/ArtText.h"

#include <cmath>
#include <stdexcept>

namespace
{

juce::Typeface::Ptr loadTypeface(const char* const* candidates)
{
    // The list ends with a null pointer. A file that is missing, empty or not usable as a font is
    // passed over, and the first good one wins.
    for (auto path = candidates; *path != nullptr; ++path)
    {
        juce::MemoryBlock data;
        if (juce::File(*path).loadFileAsData(data) && data.getSize() > 0)
            if (auto typeface = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize()))
                return typeface;
    }
    throw std::runtime_error("no Liberation Sans or DejaVu Sans font file found");
}

juce::Typeface::Ptr typeface(bool bold)
{
    static const char* const regular[] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                                          "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", nullptr};
    static const char* const heavy[] = {"/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                                        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", nullptr};
    // Both faces load on the first call, whichever is asked for, so a missing bold font also stops
    // regular text.
    static const juce::Typeface::Ptr regularFace = loadTypeface(regular);
    static const juce::Typeface::Ptr boldFace = loadTypeface(heavy);
    return bold ? boldFace : regularFace;
}

double luminance(juce::Colour c)
{
    const auto channel = [](juce::uint8 v) {
        const double s = v / 255.0;
        // Undoes the sRGB transfer curve, which is linear near black. The weights below add up to
        // 1, so white gives 1 and black 0.
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) + 0.0722 * channel(c.getBlue());
}

} // namespace

juce::Font ArtText::font(float points, bool bold)
{
    return juce::Font(typeface(bold)).withPointHeight(points);
}

double ArtText::contrast(juce::Colour a, juce::Colour b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The order of the colours does not matter. White and black give 1.05 / 0.05 = 21, equal
    // colours 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void ArtText::draw(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float points, bool bold,
                   juce::Colour colour, juce::Colour background, juce::Justification justification, float tracking,
                   float horizontalScale)
{
    if (points < kMinPoints)
        throw std::runtime_error("label \"" + text.toStdString() + "\" is smaller than 9 points");
    if (contrast(colour, background) < kMinContrast)
        throw std::runtime_error("label \"" + text.toStdString() + "\" contrasts less than 4.5:1");
    auto f = font(points, bold);
    f.setExtraKerningFactor(tracking);
    f.setHorizontalScale(horizontalScale);
    // Measured after tracking and scale are set, as both change the width. Half a pixel of excess
    // is accepted.
    if (f.getStringWidthFloat(text) > area.getWidth() + 0.5f)
        throw std::runtime_error("label \"" + text.toStdString() + "\" does not fit its area");
    g.setFont(f);
    g.setColour(colour);
    g.drawText(text, area, justification, false);
}
