/*
 * Turns a face name, a pixel size and style bits into a JUCE font, and creates the shared standard
 * font descriptions. Names that mean the plain sans face are swapped for one installed face,
 * looked up once and then reused; other names reach JUCE as given.
 */
#include "platform/vstgui/CFontDesc.h"

#include "platform/os/LastingObject.h"

#include <juce_graphics/juce_graphics.h>

namespace
{

constexpr int kStandardSize = 12;
constexpr int kSmallSize = 11;

// The face that stands in for the Windows sans-serif faces the editor names.
const juce::String& sansFace()
{
    // Listing the installed typefaces takes time, so the static runs this lookup on the first call
    // only.
    static const os::LastingObject<const juce::String> face(new juce::String([] {
        const juce::StringArray names = juce::Font::findAllTypefaceNames();
        if (names.contains("Liberation Sans"))
            return juce::String("Liberation Sans");
        if (names.contains("DejaVu Sans"))
            return juce::String("DejaVu Sans");
        return juce::Font::getDefaultSansSerifFontName();
    }()));
    return *face;
}

bool isSansName(const std::string& name)
{
    // The match is exact and case-sensitive: "arial" is passed on to JUCE unchanged.
    return name.empty() || name == "Arial" || name == "Default" || name == "Liberation Sans";
}

} // namespace

CFontDesc::CFontDesc(const char* name, int size, int style) : name(name != nullptr ? name : ""), size(size), style(style)
{
}

juce::Font CFontDesc::makeFont(const std::string& name, int size, int style)
{
    // Each style bit is translated by itself, so they combine: style 3 gives bold and italic.
    int flags = juce::Font::plain;
    if ((style & kBoldFace) != 0)
        flags |= juce::Font::bold;
    if ((style & kItalicFace) != 0)
        flags |= juce::Font::italic;
    if ((style & kUnderlineFace) != 0)
        flags |= juce::Font::underlined;
    const juce::String face = isSansName(name) ? sansFace() : juce::String(name);
    return juce::Font(face, (float)size, flags);
}

const CFontRef kSystemFont = new CFontDesc("Default", kStandardSize);
const CFontRef kNormalFont = new CFontDesc("Arial", kStandardSize);
const CFontRef kNormalFontSmall = new CFontDesc("Arial", kSmallSize);
