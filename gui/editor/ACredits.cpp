/*
 * Shows a column of text lines shifted up by a pixel offset. idle works the offset out afresh from
 * the time since restart instead of adding to it, so late or missed calls do not slow the scroll.
 * draw paints the panel's background, then the lines that overlap the component, then translucent
 * strips of background over both ends.
 */
#include "gui/editor/ACredits.h"

#include "gui/editor/BuildStamp.h"
#include "gui/framework/APanel.h"
#include "plugin/GuiUtilities.h"
#include "platform/vstgui/CDrawContext.h"

#include <cstdio>
#include <iterator>

namespace
{

// The first character says how a line shows: 'V' the version line, 'D' the build line, 'B' a
// heading in bold, 'T' an indented text, ' ' an empty spacer.
constexpr const char* kCredits[] = {
    "V", "D", " ",
    "BConcept and sound design",
    "TThe Vanthor-V2 design team",
    "TFactory sound library",
    "TVS wave tables and mixes",
    "TVan5 classic presets",
    "THybrid voice presets",
    "TSound MAP layout",
    "TPreset naming and banks",
    "TDemo material",
    " ",
    "BSound engine",
    "TOscillators and filters",
    "TEnvelopes, LFOs and matrix",
    "TChorus and stereo delay",
    " ",
    "BEditor and plug-in",
    "TComponent framework",
    "TArtwork, drawn in code",
    "TVector joystick and envelopes",
    "TMIDI learn and control maps",
    "TPreset library and browser",
    "THost integration",
    "TPerformance work",
    "TBuild and packaging",
    "TDocumentation",
    " ",
    "BTesting",
    "TAutomated test suites",
    "THost compatibility checks",
    "TListening sessions",
    "TLong-running stability runs",
    "TSanitizer and race checks",
    "TPreset conversion checks",
    "TMIDI controller checks",
    "TScreen and layout review",
    "TReproducible builds",
    "TRelease review",
    " ",
    "BThanks",
    "TEveryone who sent patches",
    "TEveryone who reported bugs",
    "TThe beta testers",
    "TSound designers everywhere",
    "TFriends and families",
    "TAnd you, for playing it",
};
// draw and lineText index the table up to kLines, so a shorter one would be read past its end.
static_assert(std::size(kCredits) == ACredits::kLines, "every credit line in the table");

constexpr int kFadeSteps = 5;
constexpr int kFadeAlpha = 51;
constexpr int kIndent = 15;
constexpr int kCreditsFontSize = 12;

std::string formatted(const char* format, const char* a, const char* b, const char* c)
{
    // Longer text is cut to 511 characters and stays terminated.
    char text[512];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

} // namespace

// Both texts are built once here, so the pointers lineText returns to them last as long as the
// component.
ACredits::ACredits()
    : offset(0), versionLine(formatted("%s   %s %s", "2.5.3", "64-bit", "")),
      buildLine(formatted("%s   (%s / %s)", BuildStamp::identifier(), BuildStamp::date(), BuildStamp::time()))
{
}

const char* ACredits::lineText(int i) const
{
    const char* line = kCredits[i];
    if (line[0] == 'V')
        return versionLine.c_str();
    if (line[0] == 'D')
        return buildLine.c_str();
    // Skips the marker, which leaves an empty string for a spacer.
    return line + 1;
}

void ACredits::restart()
{
    offset = kStartOffset;
    startTime = getTimeMs();
}

void ACredits::draw(CDrawContext* context, int ox, int oy)
{
    APanel* panel = getParentPanel();
    if (panel != nullptr)
        panel->drawBackground(context, {ox, oy, ox + width, oy + height}, {x, y}, 255);
    context->setFontColor(kWhiteCColor);
    const CRect whole {ox, oy, ox + width, oy + height};
    for (int i = 0; i < kLines; ++i)
    {
        CRect line {ox, oy + kLineHeight * i - offset, ox + width, oy + kLineHeight * (i + 1) - offset};
        if (line.bottom <= whole.top || line.top >= whole.bottom)
            continue;
        const char marker = kCredits[i][0];
        context->setFont(kNormalFont, kCreditsFontSize, marker == 'B' ? 1 : 0);
        if (marker == 'T')
            line.left += kIndent;
        context->drawString(lineText(i), line, false, kLeftText);
    }
    if (panel == nullptr)
        return;
    for (int step = 0; step < kFadeSteps; ++step)
    {
        // The strips are 0, 2, 4, 6 and 8 pixels high and overlap: the outermost two pixel rows
        // are covered four times, the seventh and eighth once, so the text grows fainter towards
        // the edge.
        const int j = 2 * step;
        panel->drawBackground(context, {ox, oy, ox + width, oy + j}, {x, y}, kFadeAlpha);
        panel->drawBackground(context, {ox, oy + height - j, ox + width, oy + height}, {x, y + height - j}, kFadeAlpha);
    }
}

void ACredits::idle()
{
    const int64_t elapsed = getTimeMs() - startTime;
    // A clock set back to before the start also ends here, and the text stands still until the
    // time catches up.
    if (elapsed <= kRestMs)
        return;
    // In 64 bits and without a loop: the wall clock may have jumped far ahead.
    const int64_t end = kLines * kLineHeight;
    const int64_t cycle = end + height;
    // Multiplying before dividing keeps movement within a second: 100 ms after the rest gives 1500
    // / 1000 = 1 pixel, so -9.
    int64_t scrolled = (elapsed - kRestMs) * kLineHeight / 1000 + kStartOffset;
    if (scrolled > end)
        scrolled -= (scrolled - end + cycle - 1) / cycle * cycle;
    offset = static_cast<int>(scrolled);
    invalidate();
}
