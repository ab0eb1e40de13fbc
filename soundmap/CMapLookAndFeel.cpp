/*
 * Paints the widgets from a few shared colours and works out where their parts go. The constructor
 * fills the colour table that JUCE's widgets and several methods here read through findColour,
 * while the table header takes its colours straight from the constants. Toggle buttons and alert
 * windows keep geometry apart from painting: a static method computes the rectangle, and the
 * drawing method then fills it. The drawing methods store nothing between calls, so a picture
 * depends only on the arguments and the colour table.
 */
#include "soundmap/CMapLookAndFeel.h"

#include <algorithm>

const juce::Colour CMapLookAndFeel::kBackground(41, 43, 42);
const juce::Colour CMapLookAndFeel::kForeground(220, 224, 223);
const juce::Colour CMapLookAndFeel::kAlertIconFace(40, 95, 115);
const juce::Colour CMapLookAndFeel::kWarningIconFace(122, 78, 14);

namespace
{

// Opacity of the translucent fills (a button that is on, a hovered header, selected text) and of
// the text of a button that is on.
constexpr float kShade = 0.4f;
constexpr int kMaxTickBox = 15;
constexpr int kTickBoxMargin = 12;
constexpr int kTickInset = 3;
constexpr int kToggleLines = 10;
// drawFittedText may squeeze text horizontally to 70 % of its width before it cuts it short.
constexpr float kMinTextScale = 0.7f;
const juce::Colour kTooltipBackground(119, 119, 121);
const juce::Colour kSliderTrack(128, 128, 128);
const juce::Colour kHeaderLines = juce::Colours::white.withAlpha((juce::uint8)0x33);
const juce::Colour kSortArrow = juce::Colours::black.withAlpha((juce::uint8)0x99);
// An alert window with an icon lays its text out this far right of its text area's left edge.
constexpr int kAlertIconColumn = 80;
constexpr int kAlertIconSide = 40;
// The icon's top below the text area's top, level with the title.
constexpr int kAlertIconTop = 4;
// Rows kept free between the icon and a field or button under it.
constexpr int kAlertIconGap = 6;
// An alert window writes a field's name in the rows just above the field.
constexpr int kAlertFieldLabelHeight = 14;
constexpr float kAlertGlyphScale = 0.68f;

} // namespace

CMapLookAndFeel::CMapLookAndFeel()
{
    const juce::Colour shade = kBackground.withAlpha(kShade);
    setColour(juce::ResizableWindow::backgroundColourId, kBackground);
    setColour(juce::DocumentWindow::textColourId, kForeground);
    setColour(juce::Label::textColourId, kForeground);
    // A button that is off has no fill of its own, so whatever lies behind it shows through; one
    // that is on gets the translucent shade and equally faded text.
    setColour(juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    setColour(juce::TextButton::buttonOnColourId, shade);
    setColour(juce::TextButton::textColourOnId, kForeground.withAlpha(kShade));
    setColour(juce::TextButton::textColourOffId, kForeground);
    setColour(juce::TextEditor::highlightColourId, shade);
    setColour(juce::TooltipWindow::backgroundColourId, kTooltipBackground);
    setColour(juce::TooltipWindow::textColourId, kForeground);
    setColour(juce::ScrollBar::thumbColourId, kForeground);
    setColour(juce::ScrollBar::backgroundColourId, kBackground);
    setColour(juce::ComboBox::backgroundColourId, kBackground);
    setColour(juce::ComboBox::outlineColourId, kForeground);
    setColour(juce::ComboBox::buttonColourId, kForeground);
    setColour(juce::ComboBox::textColourId, kForeground);
    setColour(juce::ListBox::backgroundColourId, kBackground);
    setColour(juce::ListBox::outlineColourId, kForeground);
    setColour(juce::ListBox::textColourId, kForeground);
    setColour(juce::PopupMenu::textColourId, kForeground);
    setColour(juce::PopupMenu::backgroundColourId, kBackground);
    // The entry under the pointer is drawn inverted, as the list draws the selected preset.
    setColour(juce::PopupMenu::highlightedTextColourId, kBackground);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, kForeground);
    setColour(juce::AlertWindow::backgroundColourId, kBackground);
    setColour(juce::AlertWindow::textColourId, kForeground);
    setColour(juce::AlertWindow::outlineColourId, kForeground);
    setColour(juce::Slider::trackColourId, kSliderTrack);
}

juce::Rectangle<int> CMapLookAndFeel::tickBoxBounds(int height)
{
    // Height 24 gives side 12 at y 6; height 40 would give 28, is capped at 15 and lands at y 12.
    // The height must exceed 12 for a box to show.
    const int side = std::min(height - kTickBoxMargin, kMaxTickBox);
    return {4, (height - side) / 2, side, side};
}

void CMapLookAndFeel::drawTickBox(juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                  bool ticked, bool, bool, bool)
{
    // The unnamed flags are ignored, so the box looks the same when disabled or hovered. The tick
    // is a filled square inset by 3 on each side: 9 x 9 in a box of 15.
    g.setColour(component.findColour(juce::ToggleButton::textColourId));
    g.drawRect(x, y, w, h, 1.0f);
    if (ticked)
        g.fillRect(x + kTickInset, y + kTickInset, w - 2 * kTickInset, h - 2 * kTickInset);
}

void CMapLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool over, bool down)
{
    // The argument true counts focus held by a child of the button as well.
    if (button.hasKeyboardFocus(true))
    {
        g.setColour(button.findColour(juce::TextEditor::focusedOutlineColourId));
        g.drawRect(0, 0, button.getWidth(), button.getHeight());
    }
    const juce::Rectangle<int> box = tickBoxBounds(button.getHeight());
    drawTickBox(g, button, (float)box.getX(), (float)box.getY(), (float)box.getWidth(), (float)box.getHeight(),
                button.getToggleState(), button.isEnabled(), over, down);

    // The box starts at x 4, so text at side + 9 leaves a gap of 5 after it, and the width taken
    // off ends the text 2 before the right edge. A button 200 wide with a box of 15 has its text
    // from 24 to 198.
    const int side = box.getWidth();
    g.setColour(button.findColour(juce::ToggleButton::textColourId).withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));
    // The font grows with the button up to height 25, where 0.6 x 25 reaches the cap of 15.
    g.setFont(std::min(0.6f * (float)button.getHeight(), 15.0f));
    g.drawFittedText(button.getButtonText(), side + 9, 4, button.getWidth() - side - 11, button.getHeight() - 8,
                     juce::Justification::centredLeft, kToggleLines, kMinTextScale);
}

int CMapLookAndFeel::getDefaultScrollbarWidth()
{
    return kScrollbarWidth;
}

void CMapLookAndFeel::drawTableHeaderBackground(juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.fillAll(kBackground);
    g.setColour(kHeaderLines);
    g.fillRect(0, header.getHeight() - 1, header.getWidth(), 1);
    // The argument true counts visible columns only, which is also how getColumnPosition numbers
    // them; a count with hidden columns would run past the last visible one.
    for (int i = header.getNumColumns(true); --i >= 0;)
    {
        const juce::Rectangle<int> column = header.getColumnPosition(i);
        // The separator stops one row above the bottom line: both are translucent, and where they
        // crossed the pixel would come out brighter.
        g.fillRect(column.getRight() - 1, 0, 1, header.getHeight() - 1);
    }
}

void CMapLookAndFeel::drawTableHeaderColumn(juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& name,
                                            int, int width, int height, bool over, bool down, int flags)
{
    // JUCE paints the header background first, so the opaque fill of a pressed column hides the
    // lines drawn there, and the hover fill merely dims them.
    if (down)
        g.fillAll(kBackground);
    else if (over)
        g.fillAll(kBackground.withAlpha(kShade));

    // Right end of the room for the name; it moves left when a sort arrow takes its place.
    float limit = (float)width - 4.0f;
    const bool forwards = (flags & juce::TableHeaderComponent::sortedForwards) != 0;
    const bool backwards = (flags & juce::TableHeaderComponent::sortedBackwards) != 0;
    if (forwards || backwards)
    {
        // a small triangle before the right edge, pointing up when sorted forwards
        const float size = (float)height * 0.5f;
        const float x0 = limit - size * 1.25f;
        // One formula serves both directions, because bottom mirrors top about the middle. At
        // height 20, forwards gives top 7 and bottom 13, so the apex is above the base; backwards
        // gives 13 and 7, which turns the triangle over.
        const float top = (float)height * (forwards ? 0.35f : 0.65f);
        const float bottom = (float)height - top;
        juce::Path arrow;
        arrow.addTriangle(x0, bottom, x0 + size * 0.5f, top, x0 + size, bottom);
        g.setColour(kSortArrow);
        g.fillPath(arrow);
        // The name must end where the arrow begins. A column 100 wide and 20 high has its limit at
        // 96, the arrow from 83.5, and 79 left for the name, which starts at 4.
        limit = x0;
    }
    g.setColour(kForeground);
    g.setFont(juce::Font((float)height * 0.5f, juce::Font::bold));
    g.drawFittedText(name, 4, 0, (int)limit - 4, height, juce::Justification::centredLeft, 1, kMinTextScale);
}

juce::Rectangle<int> CMapLookAndFeel::alertIconBounds(const juce::AlertWindow& alert, const juce::Rectangle<int>& textArea)
{
    // Position of the icon at full size: 20 into the column of 80. The loop starts from this
    // square and shrinks its side for controls that come too close. With the text area at (30,
    // 20), left is 50 and top is 24.
    const int left = textArea.getX() + (kAlertIconColumn - kAlertIconSide) / 2;
    const int top = textArea.getY() + kAlertIconTop;
    int side = kAlertIconSide;
    for (const juce::Component* child : alert.getChildren())
    {
        // Only what takes the pointer counts: the message's hidden accessible label spans the
        // whole text area.
        bool clicks = false;
        bool childClicks = false;
        child->getInterceptsMouseClicks(clicks, childClicks);
        if (!child->isVisible() || !clicks)
            continue;
        // withTop keeps the bottom edge, so the rectangle grows upwards by the name row. Buttons
        // get the same allowance, as the children are not told apart.
        const juce::Rectangle<int> taken = child->getBounds().withTop(child->getY() - kAlertFieldLabelHeight);
        // Only a control that overlaps the icon's columns, widened by the gap, can limit it. With
        // top at 24, a field at y 70 counts from 56 and leaves 56 - 6 - 24 = 26 for the side.
        if (taken.getX() < left + side + kAlertIconGap && taken.getRight() > left - kAlertIconGap)
            side = std::min(side, taken.getY() - kAlertIconGap - top);
    }
    // A control level with the icon or above it makes the side negative; 0 turns that into an
    // empty square. A reduced icon is centred in the column again: side 26 in a text area at x 30
    // starts at 57.
    side = std::max(side, 0);
    return {textArea.getX() + (kAlertIconColumn - side) / 2, top, side, side};
}

void CMapLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                   juce::TextLayout& textLayout)
{
    g.fillAll(alert.findColour(juce::AlertWindow::backgroundColourId));
    const juce::MessageBoxIconType type = alert.getAlertType();
    // Stays 0 without an icon, so the text then uses the full area. With one, the text moves by
    // the whole column however small the icon has become, which keeps it where the window laid it
    // out.
    int iconColumn = 0;
    if (type != juce::MessageBoxIconType::NoIcon)
    {
        iconColumn = kAlertIconColumn;
        const juce::Rectangle<float> box = alertIconBounds(alert, textArea).toFloat();
        juce::Path face;
        juce::Rectangle<float> glyphArea = box;
        if (type == juce::MessageBoxIconType::WarningIcon)
        {
            face.addTriangle(box.getCentreX(), box.getY(), box.getRight(), box.getBottom(), box.getX(), box.getBottom());
            // A triangle is too narrow near its apex for the glyph, so the glyph is centred in the
            // lower 70 %. For side 40 that is 28 high with a font of about 19, against about 27 in
            // the circle.
            glyphArea = box.withTrimmedTop(box.getHeight() * 0.3f);
        }
        else
            face.addEllipse(box);
        g.setColour(type == juce::MessageBoxIconType::WarningIcon ? kWarningIconFace : kAlertIconFace);
        g.fillPath(face);
        // Types other than warning and information fall through to the question mark.
        const char glyph = type == juce::MessageBoxIconType::WarningIcon ? '!'
                           : type == juce::MessageBoxIconType::InfoIcon  ? 'i'
                                                                         : '?';
        g.setColour(alert.findColour(juce::AlertWindow::textColourId));
        g.setFont(juce::Font(glyphArea.getHeight() * kAlertGlyphScale, juce::Font::bold));
        g.drawText(juce::String::charToString((juce::juce_wchar)glyph), glyphArea, juce::Justification::centred, false);
    }
    g.setColour(alert.findColour(juce::AlertWindow::textColourId));
    textLayout.draw(g, textArea.withTrimmedLeft(iconColumn).toFloat());
    g.setColour(alert.findColour(juce::AlertWindow::outlineColourId));
    // Drawn last so that neither the fill nor the text can cover the outline.
    g.drawRect(alert.getLocalBounds());
}
