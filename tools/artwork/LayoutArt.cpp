/*
 * Turns a mode's control table into rectangles and labels, then checks and paints the frames,
 * titles and labels around them. van5Controls and vsControls give each entry a size from its look,
 * its picture or its table box; draw places the titles and labels from those rectangles, throws if
 * one collides or strays, and only then paints. The lists of labels and titles run parallel to the
 * controls and sections passed in, so an entry without text still holds its place as an empty
 * rectangle. The controls themselves are not painted here, apart from the pale windows behind some
 * of them.
 */
#include "tools/artwork/LayoutArt.h"

#include "gui/editor/LookTables.h"
#include "gui/editor/VSPanelLayout.h"
#include "gui/editor/Van5PanelLayout.h"
#include "resources/BitmapTable.h"
#include "tools/artwork/ArtText.h"

#include <stdexcept>
#include <string>

namespace
{

using LayoutArtControl = LayoutArt::Control;

juce::Rectangle<int> sized(int x, int y, int w, int h)
{
    return {x, y, w, h};
}

juce::Rectangle<int> boxOf(const LayoutBox& box)
{
    return {box.x, box.y, box.width, box.height};
}

// look must be a valid row number of the table. The entry supplies only the top left corner; the
// size comes from the row.
juce::Rectangle<int> knobAt(int look, int x, int y)
{
    const auto& row = looktables::kKnobLooks[look];
    return sized(x, y, row.width, row.height);
}

juce::Rectangle<int> switchAt(int look, int x, int y)
{
    const auto& row = looktables::kSwitchLooks[look];
    return sized(x, y, row.width, row.height);
}

juce::Rectangle<int> buttonAt(int look, int x, int y)
{
    const auto& row = looktables::kButtonLooks[look];
    // A row with a size of its own wins; kDefaultSize means the size is read from the bitmap.
    if (row.width != looktables::kDefaultSize)
        return sized(x, y, row.width, row.rowHeight);
    // The bitmap holds two frames one above the other, so a 20 x 36 picture gives a 20 x 18
    // button.
    const auto* picture = resources::bitmapTableRow(row.bitmap);
    return sized(x, y, picture->width, picture->height / 2);
}

std::string describe(const juce::Rectangle<int>& r)
{
    return "(" + std::to_string(r.getX()) + ", " + std::to_string(r.getY()) + ", " + std::to_string(r.getWidth()) + " x " +
           std::to_string(r.getHeight()) + ")";
}

// Throws, so draw gives up at the first problem it meets and does not list the rest.
[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error("layout art: " + what);
}

} // namespace

std::vector<LayoutArt::Control> LayoutArt::van5Controls()
{
    std::vector<Control> controls;
    for (const Van5Control& c : Van5PanelLayout::kControls)
    {
        juce::Rectangle<int> bounds;
        switch (c.kind)
        {
        case Van5Control::knob: bounds = knobAt(c.look, c.x, c.y); break;
        case Van5Control::toggle: bounds = switchAt(c.look, c.x, c.y); break;
        case Van5Control::button: bounds = buttonAt(c.look, c.x, c.y); break;
        case Van5Control::programmer:
        {
            // Two strips side by side form one control: their widths add up, and frameHeight gives
            // the height of one frame instead of the whole strip.
            const auto* left = resources::bitmapTableRow(450);
            const auto* right = resources::bitmapTableRow(451);
            bounds = sized(c.x, c.y, left->width + right->width, left->frameHeight());
            break;
        }
        }
        controls.push_back({bounds, c.label, c.place, false});
    }
    return controls;
}

std::vector<LayoutArt::Control> LayoutArt::vsControls(bool hybrid)
{
    std::vector<Control> controls;
    using L = VSPanelLayout;
    for (const VsControl& c : L::kControls)
    {
        const LayoutBox& box = hybrid ? c.hybrid : c.vs;
        const int look = hybrid ? c.hybridLook : c.vsLook;
        // Joystick, envelope, tabs and choices keep the whole table box; the other kinds take only
        // its corner and replace the size in the switch.
        juce::Rectangle<int> bounds = boxOf(box);
        bool window = false;
        switch (c.kind)
        {
        case VsControl::waveDisplay:
            bounds = sized(box.x, box.y, L::kWaveDisplayWidth, L::kWaveDisplayHeight);
            window = true;
            break;
        case VsControl::knob: bounds = knobAt(look, box.x, box.y); break;
        case VsControl::toggle: bounds = switchAt(look, box.x, box.y); break;
        case VsControl::button: bounds = buttonAt(look, box.x, box.y); break;
        case VsControl::choice:
        case VsControl::voiceChoice: window = true; break;
        case VsControl::joystick:
        case VsControl::envelope:
        case VsControl::tabs: break;
        }
        controls.push_back({bounds, c.label, c.place, window});
    }
    for (const VsTab& tab : L::kTabs)
    {
        const LayoutBox& place = hybrid ? tab.hybridButton : tab.vsButton;
        // A negative x marks a tab that has no button in this mode. The buttons carry no label;
        // they are listed so that labels and titles keep clear of them.
        if (place.x >= 0)
            controls.push_back({buttonAt(tab.buttonLook, place.x, place.y), nullptr, LabelPlace::none, false});
    }
    return controls;
}

void LayoutArt::draw(juce::Graphics& g, const std::vector<Control>& controls, const PanelSection* sections, int sectionCount,
                     const Colours& colours)
{
    const auto titleFont = ArtText::font(kLabelPoints, true);
    auto labelFont = ArtText::font(kLabelPoints, false);
    // The measuring fonts need the same points, weight and scale that ArtText::draw gets below, or
    // the checked rectangles would not match the painted text.
    labelFont.setHorizontalScale(kLabelScale);

    // Where every title and label goes, before anything is drawn.
    std::vector<juce::Rectangle<int>> titles;
    for (int i = 0; i < sectionCount; ++i)
    {
        const PanelSection& s = sections[i];
        // An untitled section gets width 0. JUCE lets an empty rectangle intersect nothing, so it
        // passes the checks below.
        const int w = s.title != nullptr ? juce::roundToInt(titleFont.getStringWidthFloat(s.title)) + 10 : 0;
        // Centres the title on the frame's top line: for a box at y 40 it covers rows 35 to 45,
        // with the line on row 40.
        titles.push_back({s.box.x + kTitleInset, s.box.y - kTitleHeight / 2, w, kTitleHeight});
    }
    std::vector<juce::Rectangle<int>> labels;
    for (const Control& c : controls)
    {
        if (c.label == nullptr || c.place == LabelPlace::none)
        {
            // The empty rectangle keeps labels[i] in step with controls[i].
            labels.emplace_back();
            continue;
        }
        const int w = juce::roundToInt(labelFont.getStringWidthFloat(c.label)) + 2;
        // Take a 22 x 22 control at x 100 and a label 30 wide. Below, the label starts at 111 - 15
        // = 96; to the left, it starts at 100 - 2 - 30 = 68 and (22 - 9) / 2 = 6 rows down.
        if (c.place == LabelPlace::below)
            labels.push_back({c.bounds.getCentreX() - w / 2, c.bounds.getBottom() + 1, w, kLabelHeight});
        else
            labels.push_back({c.bounds.getX() - kLabelGap - w, c.bounds.getY() + (c.bounds.getHeight() - kLabelHeight) / 2, w, kLabelHeight});
    }

    // Nothing may overlap: labels, titles and controls (with the window around a control that
    // shows text), and every label lies inside a section.
    std::vector<juce::Rectangle<int>> taken;
    for (const Control& c : controls)
        taken.push_back(c.window ? c.bounds.expanded(kWindowRim) : c.bounds);
    for (size_t i = 0; i < labels.size(); ++i)
    {
        if (labels[i].isEmpty())
            continue;
        const std::string name = std::string("label \"") + controls[i].label + "\" at " + describe(labels[i]);
        for (size_t j = 0; j < taken.size(); ++j)
            if (labels[i].intersects(taken[j]))
                fail(name + " covers the control at " + describe(taken[j]));
        // Starting at i + 1 compares each pair once and never a label with itself.
        for (size_t j = i + 1; j < labels.size(); ++j)
            if (labels[i].intersects(labels[j]))
                fail(name + " covers the label \"" + controls[j].label + "\"");
        for (const auto& title : titles)
            if (labels[i].intersects(title))
                fail(name + " covers a section title at " + describe(title));
        bool inside = false;
        // A single section has to hold the whole label, at least one pixel inside its box on every
        // side.
        for (int s = 0; s < sectionCount; ++s)
            inside = inside || boxOf(sections[s].box).reduced(1).contains(labels[i]);
        if (!inside)
            fail(name + " lies outside every section");
    }
    // A null title cannot reach the message, because its empty rectangle never intersects a
    // control.
    for (size_t i = 0; i < titles.size(); ++i)
        for (const auto& control : taken)
            if (titles[i].intersects(control))
                fail(std::string("section title \"") + sections[i].title + "\" covers the control at " + describe(control));

    for (int i = 0; i < sectionCount; ++i)
    {
        const auto box = boxOf(sections[i].box).toFloat();
        g.setColour(colours.line);
        // The half pixel shift puts the one pixel line on whole pixels instead of spreading it
        // over two.
        g.drawRoundedRectangle(box.translated(0.5f, 0.5f), 3.0f, 1.0f);
    }
    for (int i = 0; i < sectionCount; ++i)
    {
        if (sections[i].title == nullptr)
            continue;
        const auto plate = titles[(size_t)i].toFloat();
        const auto behind = colours.behind(titles[(size_t)i].getCentreY());
        // The plate takes the background colour of its row and is painted after the frames,
        // because it has to blank the piece of line under the title.
        g.setColour(behind);
        g.fillRect(plate);
        ArtText::draw(g, sections[i].title, plate, kLabelPoints, true, colours.title, behind);
    }
    for (const Control& c : controls)
    {
        if (!c.window)
            continue;
        // A pale window for the black text of displays and choices.
        const auto window = c.bounds.expanded(kWindowRim - 1).toFloat();
        // The dark rim ends one pixel outside the control, which is exactly the kWindowRim the
        // check above reserved.
        g.setColour(juce::Colour(0xff0d0f12));
        g.fillRoundedRectangle(window.expanded(1.0f), 2.0f);
        g.setColour(juce::Colour(0xffc9d2cc));
        g.fillRoundedRectangle(window, 1.5f);
    }
    for (size_t i = 0; i < labels.size(); ++i)
        if (!labels[i].isEmpty())
        {
            const auto behind = colours.behind(labels[i].getCentreY());
            const auto justification =
                controls[i].place == LabelPlace::left ? juce::Justification::centredRight : juce::Justification::centred;
            ArtText::draw(g, controls[i].label, labels[i].toFloat(), kLabelPoints, false, colours.label, behind, justification, 0.0f,
                          kLabelScale);
        }
}
