/*
 * Paints the backgrounds of the synthesizer's panels, tab pages and windows, with their frames,
 * names and labels. draw picks the picture by id. A full panel is built up in layers: row colours,
 * side cheeks, then a name plate or divider, sections, and last the keyboard strip, which the
 * three panels share. Lettering is given the colour behind it, so charcoalAt and slateAt serve
 * both the row fill and the text on it. The grain and brushing use fixed seeds, so they repeat on
 * every run.
 */
#include "tools/artwork/PanelArt.h"

#include "engine/MatrixNames.h"
#include "gui/editor/EditorWindowsLayout.h"
#include "gui/editor/KeybPanelLayout.h"
#include "gui/editor/VSPanelLayout.h"
#include "gui/editor/Van5PanelLayout.h"
#include "gui/editor/VanthorPanelLayout.h"
#include "tools/artwork/ArtCanvas.h"
#include "tools/artwork/ArtPalette.h"
#include "tools/artwork/ArtText.h"
#include "tools/artwork/EnvelopeArt.h"
#include "tools/artwork/LayoutArt.h"

#include <cmath>
#include <stdexcept>

namespace
{

using Layout = VanthorPanelLayout;

// The shade depends on the row of the whole panel, not on the area being filled, so areas painted
// by separate calls continue one gradient. Row 0 gives charcoalTop and the last row
// charcoalBottom. It is also passed to LayoutArt, which asks it for the colour behind a title or
// label.
juce::Colour charcoalAt(int y)
{
    return ArtPalette::charcoalTop.interpolatedWith(ArtPalette::charcoalBottom,
                                                    static_cast<float>(y) / static_cast<float>(Layout::kHeight - 1));
}

// Row 0 gives slateTop and row 449 slateBottom, with row 224 about halfway. JUCE holds the end
// colour for proportions above 1, so later rows stay slateBottom.
juce::Colour slateAt(int y)
{
    return ArtPalette::slateTop.interpolatedWith(ArtPalette::slateBottom, static_cast<float>(y) / 449.0f);
}

// Rounds and clamps before narrowing, because converting a float outside 0 to 255 to a byte is
// undefined: 127.5 gives 128, 300 gives 255 and -3 gives 0.
juce::uint8 channel(float v)
{
    return static_cast<juce::uint8>(juce::jlimit(0.0f, 255.0f, std::round(v)));
}

// The cast is valid only for an image in RGB format, whose pixels have no alpha channel. The
// callers pass the panels, which start from ArtCanvas::opaque. data must be open for writing, and
// x and y must lie inside it.
void setPixel(juce::Image::BitmapData& data, int x, int y, float r, float g, float b)
{
    reinterpret_cast<juce::PixelRGB*>(data.getPixelPointer(x, y))->setARGB(255, channel(r), channel(g), channel(b));
}

juce::Rectangle<float> floatBoxOf(const LayoutBox& box)
{
    return {static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.width), static_cast<float>(box.height)};
}

} // namespace

juce::Image PanelArt::draw(const resources::BitmapInfo& info)
{
    switch (info.id)
    {
    case 1000: return hybrid(info);
    case 1001: return van5(info);
    case 1002: return vs(info);
    case 1017: return aboutWindow(info);
    case 1018: return effectWindow(info);
    case 1019: return wavePreview(info);
    default: break;
    }
    // The tab pages share one painter, which tells them apart by id again. Any id that neither the
    // switch nor this range covers ends in the exception below.
    if (info.id >= 1010 && info.id <= 1016)
        return page(info);
    throw std::logic_error("no panel picture for id " + std::to_string(info.id));
}

juce::Image PanelArt::van5(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::charcoalMid);
    // The surface has to come first, since fillRows paints the full width and would wipe out the
    // name plate and sections.
    van5Area(image, 0, Layout::kKeyboardPanel.y);
    namePlate(image, Layout::kCompactOffset, Layout::kVan5Panel.y, "VANTHOR 5", charcoalAt(Layout::kCompactOffset + 40));
    van5Sections(image);
    keyboardStrip(image);
    return image;
}

juce::Image PanelArt::vs(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::slate);
    vsArea(image, 0, Layout::kKeyboardPanel.y);
    // The plate's lettering gets one background colour for its whole height, taken from a row
    // inside the header.
    namePlate(image, Layout::kCompactOffset, Layout::kVsPanel.y - 4, "VANTHOR VS", slateAt(Layout::kCompactOffset + 16));
    vsSections(image, false);
    keyboardStrip(image);
    return image;
}

juce::Image PanelArt::hybrid(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::slate);
    // The upper area and its sections come first. The lower area then starts at kDividerTop and
    // paints over anything that reached below that row, and the divider goes over the lower area's
    // first rows, so it has to follow it.
    vsArea(image, 0, kDividerTop);
    vsSections(image, true);
    van5Area(image, kDividerTop, Layout::kKeyboardPanel.y);
    divider(image);
    van5Sections(image);
    keyboardStrip(image);
    return image;
}

void PanelArt::van5Area(juce::Image& image, int top, int bottom)
{
    fillRows(image, top, bottom, charcoalAt);
    walnutCheeks(image, top, bottom);
}

void PanelArt::vsArea(juce::Image& image, int top, int bottom)
{
    fillRows(image, top, bottom, slateAt);
    metalCaps(image, top, bottom);
}

// Paints rows top to bottom - 1 over the full width, so the cheeks or caps must be painted
// afterwards. An empty range paints nothing.
void PanelArt::fillRows(juce::Image& image, int top, int bottom, juce::Colour (*colourAt)(int))
{
    juce::Graphics g(image);
    for (int y = top; y < bottom; ++y)
    {
        g.setColour(colourAt(y));
        g.fillRect(0, y, image.getWidth(), 1);
    }
}

void PanelArt::walnutCheeks(juce::Image& image, int top, int bottom)
{
    // Grain from fixed-seed noise: every row's wobble and every pixel's speckle are drawn from the
    // same sequence on every run, so the cheeks never change between builds.
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    for (int side = 0; side < 2; ++side)
    {
        // Each side has its own seed, so the right cheek does not repeat the left one. The phases
        // are drawn before any speckle, one per column, and a change to kCheekWidth therefore
        // changes the whole pattern.
        juce::Random random(0x5a1d + side);
        float phase[kCheekWidth];
        for (auto& p : phase)
            p = random.nextFloat() * 6.2831853f;
        const int x0 = side == 0 ? 0 : image.getWidth() - kCheekWidth;
        // The loop covers the full panel height even when only a part is painted. The speckle is
        // drawn before the range test, so a row gets the same noise whatever top and bottom are,
        // and the cheeks of the keyboard strip continue those above it without a seam.
        for (int y = 0; y < Layout::kHeight; ++y)
        {
            for (int i = 0; i < kCheekWidth; ++i)
            {
                const float speckle = random.nextFloat() - 0.5f;
                if (y < top || y >= bottom)
                    continue;
                const float across = (static_cast<float>(i) + 0.5f) / kCheekWidth;
                // Shades the cheek like a rounded bar: close to 0.62 at its sides and 1 in the
                // middle.
                const float round = 0.62f + 0.38f * std::sin(3.1415927f * across);
                // Each column is a wave with its own phase, and the inner sine, which changes
                // slowly with y, bends it into long wandering streaks.
                const float grain = std::sin(static_cast<float>(i) * 1.9f + 2.4f * std::sin(y * 0.013f + phase[i]) + phase[i]);
                // grain lies within -1 to 1 and speckle within -0.5 to 0.5, so t stays between
                // 0.16 and 0.84 and neither wood colour appears pure.
                const float t = juce::jlimit(0.0f, 1.0f, 0.5f + 0.28f * grain + 0.12f * speckle);
                const auto wood = ArtPalette::walnutDark.interpolatedWith(ArtPalette::walnutLight, t);
                // The column next to the panel face, last on the left and first on the right, is
                // darkened to 0.45 as a shadow line.
                const bool edge = (side == 0 && i == kCheekWidth - 1) || (side == 1 && i == 0);
                const float light = edge ? 0.45f : round;
                setPixel(data, x0 + i, y, wood.getRed() * light, wood.getGreen() * light, wood.getBlue() * light);
            }
        }
    }
}

void PanelArt::metalCaps(juce::Image& image, int top, int bottom)
{
    juce::Graphics g(image);
    for (int side = 0; side < 2; ++side)
    {
        const float x0 = side == 0 ? 0.0f : static_cast<float>(image.getWidth() - kCheekWidth);
        const juce::Rectangle<float> cap{x0, static_cast<float>(top), static_cast<float>(kCheekWidth), static_cast<float>(bottom - top)};
        // The gradient runs light to dark from left to right on both caps, as if lit from one
        // side, instead of mirroring.
        g.setGradientFill(juce::ColourGradient(ArtPalette::capMetalLight, x0, 0.0f, ArtPalette::capMetalDark, x0 + kCheekWidth, 0.0f,
                                               false));
        g.fillRect(cap);
        g.setColour(juce::Colours::black.withAlpha(0.6f));
        // The dark line sits on the cap's inner side: its last column on the left, its first on
        // the right.
        g.fillRect(side == 0 ? cap.getRight() - 1.0f : cap.getX(), cap.getY(), 1.0f, cap.getHeight());
    }
}

void PanelArt::divider(juce::Image& image)
{
    juce::Image::BitmapData data(image, juce::Image::BitmapData::readWrite);
    // One sequence feeds all rows in turn, so a different panel width or divider height changes
    // the pattern.
    juce::Random random(0xd1e5);
    for (int row = 0; row < kDividerHeight; ++row)
    {
        // Falls evenly from 1.12 on the first row to 0.80 on the last, which makes the bar look
        // lit from above. kDividerHeight must be greater than 1 for the division.
        const float light = 1.12f - 0.32f * static_cast<float>(row) / (kDividerHeight - 1);
        float streak = 0.0f;
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Brushing: a slow random walk along the row with a little speckle on it.
            streak = juce::jlimit(-14.0f, 14.0f, streak * 0.97f + (random.nextFloat() - 0.5f) * 3.0f);
            // Without noise the first row gives 142 * 1.12 = 159; as a rim row it is scaled by
            // 0.55, and with the small offsets for green and blue the pixel becomes 87, 89, 91, a
            // slightly cool grey.
            const float v = (142.0f + streak + (random.nextFloat() - 0.5f) * 6.0f) * light;
            const bool rim = row == 0 || row == kDividerHeight - 1;
            const float scale = rim ? 0.55f : 1.0f;
            setPixel(data, x, kDividerTop + row, v * scale, (v + 2.0f) * scale, (v + 6.0f) * scale);
        }
    }
}

void PanelArt::keyboardStrip(juce::Image& image)
{
    const int top = Layout::kKeyboardPanel.y;
    // Fills the rest of the panel below the mode's own area. All three panels get charcoal and
    // walnut here, whatever surface they have above.
    van5Area(image, top, Layout::kHeight);
    juce::Graphics g(image);
    const float inner = static_cast<float>(image.getWidth() - 2 * kCheekWidth);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    // A dark row with a faint light one under it reads as a groove. Both stop at the cheeks, which
    // run through.
    g.fillRect(static_cast<float>(kCheekWidth), static_cast<float>(top), inner, 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.07f));
    g.fillRect(static_cast<float>(kCheekWidth), static_cast<float>(top + 1), inner, 1.0f);

    // The bed the keys lie in, with the felt rail along their top.
    const auto keys = floatBoxOf(KeybPanelLayout::kKeyboard);
    // Negative trims enlarge the rectangle: the bed reaches 8 pixels above the keys, 6 below and 5
    // past either end.
    const auto bed = keys.withTrimmedTop(-8.0f).withTrimmedBottom(-6.0f).expanded(5.0f, 0.0f);
    g.setColour(ArtPalette::keyBed);
    g.fillRoundedRectangle(bed, 3.0f);
    g.setColour(juce::Colours::white.withAlpha(0.09f));
    g.drawRoundedRectangle(bed.expanded(0.5f), 3.0f, 1.0f);
    g.setColour(ArtPalette::felt);
    // The felt fills the 5 rows directly above the keys and reaches 3 pixels past them, so it
    // stays within the bed.
    g.fillRect(keys.getX() - 3.0f, keys.getY() - 5.0f, keys.getWidth() + 6.0f, 5.0f);

    // The wells of the two wheels.
    const auto wheels = floatBoxOf(KeybPanelLayout::kPitchWheel).getUnion(floatBoxOf(KeybPanelLayout::kModulationWheel)).expanded(6.0f, 7.0f);
    g.setColour(juce::Colour(0xff0f0f11));
    g.fillRoundedRectangle(wheels, 3.0f);
    g.setColour(juce::Colours::white.withAlpha(0.09f));
    g.drawRoundedRectangle(wheels.expanded(0.5f), 3.0f, 1.0f);

    // Both plates are lettered against the colour of the maker plate's first row.
    const auto behind = charcoalAt(KeybPanelLayout::kMakerPlate.y);
    ArtText::draw(g, "VELTANE", floatBoxOf(KeybPanelLayout::kMakerPlate), 13.0f, true, ArtPalette::label, behind,
                  juce::Justification::centred, 0.18f);
    ArtText::draw(g, "VANTHOR-V2", floatBoxOf(KeybPanelLayout::kNamePlate), 13.0f, true, ArtPalette::label, behind,
                  juce::Justification::centred, 0.12f);
}

void PanelArt::van5Sections(juce::Image& image)
{
    juce::Graphics g(image);
    const auto& sections = Van5PanelLayout::kSections;
    // Throws if a label or title collides, which stops both panels that use these sections. The
    // colour function goes along so that every title plate can match the gradient at its own row.
    LayoutArt::draw(g, LayoutArt::van5Controls(), sections, static_cast<int>(std::size(sections)),
                    {ArtPalette::sectionLine, ArtPalette::dimLabel, ArtPalette::label, charcoalAt});
}

void PanelArt::vsSections(juce::Image& image, bool hybrid)
{
    juce::Graphics g(image);
    // The two section tables must have the same length: arrays of different sizes would turn into
    // pointers here, and std::size below would no longer compile.
    const auto& sections = hybrid ? VSPanelLayout::kHybridSections : VSPanelLayout::kVsSections;
    LayoutArt::draw(g, LayoutArt::vsControls(hybrid), sections, static_cast<int>(std::size(sections)),
                    {ArtPalette::slateLine, ArtPalette::dimLabel, ArtPalette::label, slateAt});
}

void PanelArt::namePlate(juce::Image& image, int top, int bottom, const juce::String& name, juce::Colour behind)
{
    juce::Graphics g(image);
    // The Van5 header is tall enough for a large title with a subtitle; the VS header takes a
    // single line.
    const float height = static_cast<float>(bottom - top);
    const float points = height > 60.0f ? 22.0f : 15.0f;
    const juce::Rectangle<float> area{0.0f, static_cast<float>(top), static_cast<float>(image.getWidth()), height};
    // With rows 20 to 100 the height is 80: the title box is centred at 40 to 80 and moved up to
    // 34 to 74, the line lands at 76 and the subtitle runs from 80 to 94. A height of exactly 60
    // still takes the single line form.
    const auto titleBox = height > 60.0f ? area.withSizeKeepingCentre(area.getWidth(), 40.0f).translated(0.0f, -6.0f) : area;
    ArtText::draw(g, name, titleBox, points, true, ArtPalette::label, behind, juce::Justification::centred, 0.2f);
    if (height > 60.0f)
    {
        const float lineY = titleBox.getBottom() + 2.0f;
        g.setColour(ArtPalette::sectionLine);
        g.fillRect(area.getCentreX() - 90.0f, lineY, 180.0f, 1.0f);
        ArtText::draw(g, "POLYPHONIC SYNTHESIZER", {0.0f, lineY + 4.0f, area.getWidth(), 14.0f}, 9.0f, false,
                      ArtPalette::dimLabel, behind, juce::Justification::centred, 0.25f);
    }
}

juce::Image PanelArt::page(const resources::BitmapInfo& info)
{
    // The page is one flat colour, and the painters below pass the same slateBottom as the colour
    // behind their text; change them together.
    auto image = ArtCanvas::opaque(info, ArtPalette::slateBottom);
    juce::Graphics g(image);
    const float w = static_cast<float>(info.width);
    const float h = static_cast<float>(info.height);
    constexpr float kTabRow = 19.0f;
    g.setColour(juce::Colour(0xff1d2127));
    g.fillRect(0.0f, 0.0f, w, kTabRow);
    g.setColour(ArtPalette::slateLine);
    // The rule takes the last row of the tab row, row 18, so the page proper starts at row 19.
    g.fillRect(0.0f, kTabRow - 1.0f, w, 1.0f);
    // The envelope pages keep a column on their left for the page buttons.
    if (info.id == 1015 || info.id == 1016)
    {
        // The column covers pixels 0 to 70 and its rule pixel 71. These two ids then fall through
        // the switch below, as their details are already painted.
        g.setColour(juce::Colour(0xff20252b));
        g.fillRect(0.0f, kTabRow, 71.0f, h - kTabRow);
        g.setColour(ArtPalette::slateLine.withAlpha(0.6f));
        g.fillRect(71.0f, kTabRow, 1.0f, h - kTabRow);
        EnvelopeArt::pageDetails(g, info.id);
    }
    using L = TabPagesLayout;
    switch (info.id)
    {
    case 1010: routingPage(g); break;
    case 1011: matrixPage(g, L::kHybridRows, L::kHybridColumns); break;
    case 1012: effectPage(g); break;
    case 1013: matrixPage(g, L::kVsRows, L::kVsColumns); break;
    case 1014: playModePage(g); break;
    default: break;
    }
    // The border comes last so that the tab row and the side column cannot cover it.
    g.setColour(ArtPalette::slateLine.withAlpha(0.7f));
    g.drawRect(0.0f, 0.0f, w, h, 1.0f);
    return image;
}

// Serves both matrix pages. Each reads the masks and names from index 0, so a page with fewer rows
// or columns shows the first entries of the same tables.
void PanelArt::matrixPage(juce::Graphics& g, int rows, int columns)
{
    using L = TabPagesLayout;
    const auto behind = ArtPalette::slateBottom;
    const float gridX = static_cast<float>(L::kHighlightX + 3);
    const float gridY = static_cast<float>(L::kHighlightY + 7);
    const float gridW = static_cast<float>(columns * L::kCellWidth);
    const float gridH = static_cast<float>(rows * L::kCellHeight);
    // The well of the grid, every other row a shade lighter, and a faint rule between columns.
    g.setColour(juce::Colour(0xff1b1f25));
    g.fillRoundedRectangle(gridX - 3.0f, gridY - 2.0f, gridW + 6.0f, gridH + 4.0f, 2.0f);
    // Starts at row 1, so the first row keeps the colour of the well.
    for (int r = 1; r < rows; r += 2)
    {
        g.setColour(juce::Colour(0xff20252c));
        g.fillRect(gridX, gridY + static_cast<float>(r * L::kCellHeight), gridW, static_cast<float>(L::kCellHeight));
    }
    g.setColour(ArtPalette::slateLine.withAlpha(0.22f));
    // Starts at column 1, because the rules stand between columns and the grid's left edge needs
    // none.
    for (int c = 1; c < columns; ++c)
        g.fillRect(gridX + static_cast<float>(c * L::kCellWidth), gridY, 1.0f, gridH);
    // Where a row cannot route, a dim dot in place of the cell.
    g.setColour(juce::Colour(0xff3a424d));
    // Bit c of a row's mask says whether that row may route to column c. A mask of binary 0101
    // leaves columns 0 and 2 clear and puts dots in 1 and 3. Stripes and rules are painted earlier
    // so that they cannot cover the dots.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if ((L::kAllowedMasks[r] >> c & 1) == 0)
                g.fillRect(gridX + static_cast<float>(c * L::kCellWidth) + 5.0f, gridY + static_cast<float>(r * L::kCellHeight) + 5.0f,
                           2.0f, 1.0f);

    // Sources on the left of their rows, destinations up their columns.
    for (int r = 0; r < rows; ++r)
        ArtText::draw(g, kMatrixSourceNames[r], {2.0f, gridY + static_cast<float>(r * L::kCellHeight) - 1.0f, gridX - 8.0f, 12.0f},
                      9.0f, false, ArtPalette::label, behind, juce::Justification::centredRight);
    for (int c = 0; c < columns; ++c)
    {
        // Restores the transform after each name; without it the turns would add up from column to
        // column.
        juce::Graphics::ScopedSaveState state(g);
        const float cx = gridX + static_cast<float>(c * L::kCellWidth) + 6.5f;
        // A quarter turn anticlockwise about a point 3 pixels above the grid, in the column's
        // middle. The box below starts at that point and is gridY - 24 long, so after the turn it
        // ends at row 21, just clear of the tab row, and it is 13 pixels wide around the column's
        // centre.
        g.addTransform(juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi, cx, gridY - 3.0f));
        // After the turn the text runs up from just above the grid.
        ArtText::draw(g, kMatrixDestinationNames[c], {cx, gridY - 3.0f - 6.5f, gridY - 3.0f - 21.0f, 13.0f}, 9.0f, false,
                      c < 15 ? ArtPalette::label : ArtPalette::dimLabel, behind, juce::Justification::centredLeft);
    }
    // Both headings end 4 pixels above the grid.
    ArtText::draw(g, "AMOUNT", {static_cast<float>(L::kAmountX) - 4.0f, gridY - 16.0f, 44.0f, 12.0f}, 9.0f, false,
                  ArtPalette::dimLabel, behind, juce::Justification::centred);
    ArtText::draw(g, "SOURCE", {2.0f, gridY - 16.0f, gridX - 8.0f, 12.0f}, 9.0f, true, ArtPalette::dimLabel, behind,
                  juce::Justification::centredRight);
}

void PanelArt::routingPage(juce::Graphics& g)
{
    using L = TabPagesLayout;
    const auto behind = ArtPalette::slateBottom;
    groupFrame(g, {6.0f, 62.0f, 118.0f, 128.0f}, "MIXER INPUTS", behind);
    const char* const inputs[] = {"A", "B", "C", "D"};
    // inputs has four entries, so kSourceChoices must not be greater than 4.
    for (int i = 0; i < L::kSourceChoices; ++i)
    {
        const float y = static_cast<float>(L::kSourceY + L::kSourceStep * i);
        ArtText::draw(g, inputs[i], {12.0f, y - 1.0f, 16.0f, 14.0f}, 10.0f, true, ArtPalette::label, behind);
        g.setColour(juce::Colour(0xff1b1f25));
        // The well shows 2 pixels around the choice on every side.
        g.fillRoundedRectangle(static_cast<float>(L::kSourceX) - 2.0f, y - 2.0f, static_cast<float>(L::kSourceWidth) + 4.0f,
                               static_cast<float>(L::kSourceHeight) + 4.0f, 2.0f);
    }
    groupFrame(g, {236.0f, 28.0f, 192.0f, 174.0f}, "HYBRID ROUTING", behind);
    for (const PageControl& control : L::kRoutingSwitches)
        ArtText::draw(g, control.label, {static_cast<float>(control.x + 24), static_cast<float>(control.y - 1), 112.0f, 13.0f},
                      9.0f, false, ArtPalette::label, behind, juce::Justification::centredLeft);
}

void PanelArt::effectPage(juce::Graphics& g)
{
    using L = TabPagesLayout;
    const auto behind = ArtPalette::slateBottom;
    groupFrame(g, {40.0f, 60.0f, 144.0f, 118.0f}, "CHORUS", behind);
    groupFrame(g, {240.0f, 60.0f, 152.0f, 118.0f}, "DELAY", behind);
    // The pairs 22, 22 and 14, 18 are the control sizes the labels are placed by. They are written
    // out here, so they have to follow any change to the knob or switch pictures.
    labelsUnder(g, L::kEffectKnobs, static_cast<int>(std::size(L::kEffectKnobs)), 22, 22, behind);
    labelsUnder(g, &L::kEffectSync, 1, 14, 18, behind);
    labelsUnder(g, L::kChorusTypes, static_cast<int>(std::size(L::kChorusTypes)), 14, 18, behind);
    ArtText::draw(g, "TYPE", {48.0f, 138.0f, 38.0f, 14.0f}, 9.0f, false, ArtPalette::label, behind,
                  juce::Justification::centredRight);
}

void PanelArt::playModePage(juce::Graphics& g)
{
    using L = TabPagesLayout;
    const auto behind = ArtPalette::slateBottom;
    groupFrame(g, {60.0f, 60.0f, 290.0f, 118.0f}, "PLAY MODE", behind);
    labelsUnder(g, L::kPlayKnobs, static_cast<int>(std::size(L::kPlayKnobs)), 22, 22, behind);
    labelsUnder(g, L::kPlaySwitches, static_cast<int>(std::size(L::kPlaySwitches)), 14, 18, behind);
    // The button and the switch share one label, so a made-up control stands in for the pair. It
    // begins at the button's left edge and ends 7 pixels into the switch: with x at 100 and 130 it
    // is 37 wide, which centres the label at 118.5.
    const PageControl mode {L::kGlideModeParameter, L::kGlideButton.x, L::kGlideSwitch.y + 6, L::kGlideButton.label};
    labelsUnder(g, &mode, 1, L::kGlideSwitch.x + 7 - L::kGlideButton.x, 22, behind);
}

void PanelArt::labelsUnder(juce::Graphics& g, const PageControl* controls, int count, int controlWidth, int controlHeight,
                           juce::Colour behind)
{
    for (int i = 0; i < count; ++i)
    {
        const PageControl& c = controls[i];
        // A 22 x 22 control at (100, 80) has its centre at 111, so its label box spans 76 to 146
        // and starts on row 103, one pixel below the control. All controls of one call share one
        // size, and a label has 70 pixels of room.
        const float centre = static_cast<float>(c.x) + static_cast<float>(controlWidth) * 0.5f;
        ArtText::draw(g, c.label, {centre - 35.0f, static_cast<float>(c.y + controlHeight + 1), 70.0f, 12.0f}, 9.0f, false,
                      ArtPalette::label, behind, juce::Justification::centred);
    }
}

// behind must be the colour already on the page, because the title's plate is filled with it to
// interrupt the frame's top line.
void PanelArt::groupFrame(juce::Graphics& g, juce::Rectangle<float> box, const juce::String& title, juce::Colour behind)
{
    g.setColour(ArtPalette::slateLine);
    g.drawRoundedRectangle(box.reduced(0.5f), 3.0f, 1.0f);
    const auto font = ArtText::font(9.0f, true);
    const float w = font.getStringWidthFloat(title) + 10.0f;
    // The plate reaches 6 pixels above and below the box's top edge, which centres the title on
    // the line, and it is 10 pixels wider than the text.
    const juce::Rectangle<float> plate {box.getX() + 8.0f, box.getY() - 6.0f, w, 12.0f};
    g.setColour(behind);
    g.fillRect(plate);
    ArtText::draw(g, title, plate, 9.0f, true, ArtPalette::dimLabel, behind, juce::Justification::centred);
}

juce::Image PanelArt::aboutWindow(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::opaque(info, ArtPalette::charcoalMid);
    juce::Graphics g(image);
    const auto area = image.getBounds().toFloat();
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff2a2c31), 0.0f, 0.0f, juce::Colour(0xff1c1d20), 0.0f, area.getBottom(), false));
    g.fillRect(area);
    g.setColour(ArtPalette::sectionLine);
    g.drawRect(area, 1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    // A dark line just inside the light border gives the window an edge of two tones.
    g.drawRect(area.reduced(1.0f), 1.0f);

    // The preferences on the left, each label beside its switch; the name on the right.
    using L = EditorWindowsLayout;
    // One fixed shade between the two ends of the gradient stands for the background of all the
    // text here.
    const auto behind = juce::Colour(0xff26282c);
    ArtText::draw(g, "PREFERENCES", {20.0f, 30.0f, 200.0f, 14.0f}, 10.0f, true, ArtPalette::dimLabel, behind,
                  juce::Justification::centredRight, 0.15f);
    g.setColour(ArtPalette::sectionLine);
    g.fillRect(60.0f, 48.0f, 220.0f, 1.0f);
    // The labels are set flush right at x 220, and only their height follows the switch table. A
    // switch moved sideways does not take its label along.
    for (const PageControl& preference : L::kPreferenceSwitches)
        ArtText::draw(g, preference.label, {20.0f, static_cast<float>(preference.y), 200.0f, 16.0f}, 10.0f, false,
                      ArtPalette::label, behind, juce::Justification::centredRight);

    ArtText::draw(g, "Vanthor-V2", {540.0f, 50.0f, 180.0f, 30.0f}, 20.0f, true, ArtPalette::label, behind,
                  juce::Justification::centred);
    g.setColour(ArtPalette::sectionLine);
    g.fillRect(560.0f, 86.0f, 140.0f, 1.0f);
    ArtText::draw(g, "POLYPHONIC SYNTHESIZER", {540.0f, 92.0f, 180.0f, 14.0f}, 9.0f, false, ArtPalette::dimLabel, behind,
                  juce::Justification::centred, 0.1f);
    ArtText::draw(g, "Veltane", {540.0f, 112.0f, 180.0f, 16.0f}, 11.0f, false, ArtPalette::dimLabel, behind,
                  juce::Justification::centred, 0.1f);

    // The well the credits scroll in.
    const auto& credits = L::kCredits;
    // The well leaves a margin of 6 pixels around the credits, hence 12 more in width and height.
    g.setColour(juce::Colour(0xff17181b));
    g.fillRoundedRectangle(static_cast<float>(credits.x - 6), static_cast<float>(credits.y - 6), static_cast<float>(credits.width + 12),
                           static_cast<float>(credits.height + 12), 4.0f);
    return image;
}

juce::Image PanelArt::effectWindow(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    juce::Graphics g(image);
    const auto area = image.getBounds().toFloat();
    const juce::Colour top(0xff2a2c31);
    const juce::Colour bottom(0xff1c1d20);
    g.setGradientFill(juce::ColourGradient(top, 0.0f, 0.0f, bottom, 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle(area, 8.0f);
    g.setColour(ArtPalette::sectionLine);
    g.drawRoundedRectangle(area.reduced(0.5f), 8.0f, 1.0f);
    using L = EditorWindowsLayout;
    // The face's colour at a row; the labels are read against it at the middle of the sections.
    const auto faceAt = [&](float y) { return top.interpolatedWith(bottom, y / area.getBottom()); };
    const auto& sections = L::kEffectSections[0].box;
    const auto behind = faceAt(static_cast<float>(sections.y) + static_cast<float>(sections.height) * 0.5f);
    const auto floatBoxOf = [](const LayoutBox& box) {
        return juce::Rectangle<float>(static_cast<float>(box.x), static_cast<float>(box.y), static_cast<float>(box.width),
                                      static_cast<float>(box.height));
    };
    const auto title = floatBoxOf(L::kEffectTitle);
    ArtText::draw(g, "EFFECTS", title, 10.0f, true, ArtPalette::label, faceAt(title.getCentreY()),
                  juce::Justification::centredLeft, 0.2f);
    for (const PanelSection& section : L::kEffectSections)
    {
        const auto box = floatBoxOf(section.box);
        g.setColour(ArtPalette::sectionLine);
        g.drawRoundedRectangle(box.reduced(0.5f), 3.0f, 1.0f);
        const float w = ArtText::font(9.0f, true).getStringWidthFloat(section.title) + 10.0f;
        const juce::Rectangle<float> plate {box.getX() + 8.0f, box.getY() - 6.0f, w, 12.0f};
        // Plates are filled areas and would show against the gradient, so each takes the face
        // colour at its own middle row instead of the shared one.
        const auto face = faceAt(plate.getCentreY());
        g.setColour(face);
        g.fillRect(plate);
        ArtText::draw(g, section.title, plate, 9.0f, true, ArtPalette::dimLabel, face);
    }
    // Works as labelsUnder does, but with boxes 48 pixels wide instead of 70.
    const auto under = [&](const PageControl& c, int controlWidth, int controlHeight) {
        const float centre = static_cast<float>(c.x) + static_cast<float>(controlWidth) * 0.5f;
        ArtText::draw(g, c.label, {centre - 24.0f, static_cast<float>(c.y + controlHeight + 1), 48.0f, 12.0f}, 9.0f, false,
                      ArtPalette::label, behind);
    };
    for (const PageControl& knob : L::kChorusKnobs)
        under(knob, 22, 22);
    for (const PageControl& knob : L::kDelayKnobs)
        under(knob, 22, 22);
    for (const PageControl& type : L::kChorusTypes)
        under(type, 14, 18);
    under(L::kDelaySync, 14, 18);
    ArtText::draw(g, "TYPE", floatBoxOf(L::kChorusTypesLabel), 9.0f, false, ArtPalette::label, behind,
                  juce::Justification::centredRight);
    // The face has rounded corners, so the picture is keyed with charcoalTop before it is
    // returned.
    return ArtCanvas::keyed(image, ArtPalette::charcoalTop);
}

juce::Image PanelArt::wavePreview(const resources::BitmapInfo& info)
{
    auto image = ArtCanvas::transparent(info);
    juce::Graphics g(image);
    const auto area = image.getBounds().toFloat();
    // The fill is slightly transparent, with an alpha of 240 out of 255. This picture is returned
    // without ArtCanvas::keyed.
    g.setColour(juce::Colour(0xf00e1216));
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(juce::Colour(0xf806080a));
    // The strip along the top is 10 rows high; the guides below take row 10 as the start of the
    // curve's range.
    g.fillRect(area.withHeight(10.0f).reduced(1.0f, 0.0f));
    // Guides at the top, middle and bottom of the curve's range.
    const float middle = 10.0f + (area.getHeight() - 10.0f) * 0.5f;
    g.setColour(ArtPalette::slateLine.withAlpha(0.55f));
    // Rounded down to a whole row so that the line stays sharp: a height of 81 gives 45.5 and the
    // guide goes on row 45.
    g.fillRect(1.0f, std::floor(middle), area.getWidth() - 2.0f, 1.0f);
    g.setColour(ArtPalette::slateLine.withAlpha(0.25f));
    g.fillRect(1.0f, 10.0f, area.getWidth() - 2.0f, 1.0f);
    // Sits one row above the last, which belongs to the outline.
    g.fillRect(1.0f, area.getBottom() - 2.0f, area.getWidth() - 2.0f, 1.0f);
    g.setColour(ArtPalette::slateLine);
    g.drawRoundedRectangle(area.reduced(0.5f), 3.0f, 1.0f);
    return image;
}
