/*
 * Builds and paints the morph pad and links its widgets to the morphing code in CMorpherUtil. One
 * layout table drives the constructor, resized, paint and the icon clicks, so a slot's label,
 * icon, caption and message stay together. setSnapshot fills a slot with a record and the current
 * sound, which makes it a source for later gestures; the mouse handlers pass those gestures on to
 * CMorpherUtil. The distance report reads the same records but does not touch the sound.
 */
#include "soundmap/CMorpherComponent.h"

#include "presets/ISoundMapSupport.h"
#include "soundmap/CMapLookAndFeel.h"
#include "soundmap/PresetMapRecord.h"

#include <charconv>
#include <cmath>

namespace
{

// Where each snapshot slot shows on the pad, in the order the children are made.
struct SlotLayout
{
    // Index into the label, icon, point, source and block arrays. The table's own order differs
    // from it, so code must index by this field and not by the row.
    int slot;
    float pointX, pointY;
    const char* labelName;
    int labelX, labelY;
    const char* iconName;
    int iconX, iconY;
    const char* caption;
    int captionX, captionY;
    const char* action;
};

// Coordinates are pixels of the 512 pad. An icon of 32 sits just inside its point: the south one
// covers rows 447 to 478, with the point at 480.
constexpr SlotLayout kLayout[] = {
    {CMorpherComponent::kWest, 32, 256, "snap1", 40, 224, "Preset Map btn1", 34, 240, "Snap #1", 59, 204, "FW"},
    {CMorpherComponent::kNorth, 256, 32, "snap2", 272, 72, "Preset Map btn2", 240, 33, "Snap #2", 295, 55, "FN"},
    {CMorpherComponent::kSouth, 256, 480, "snap3", 128, 440, "Preset Map btn3", 240, 447, "Snap #3", 151, 424, "FS"},
    {CMorpherComponent::kEast, 480, 256, "snap1", 360, 296, "Preset Map btn4", 447, 240, "Snap #4", 403, 276, "FE"},
};

constexpr int kLabelWidth = 104;
constexpr int kLabelHeight = 16;
constexpr int kCaptionWidth = 57;
constexpr int kCaptionHeight = 14;
constexpr float kFontHeight = 15.0f;
constexpr int kDistanceDigits = 6;
constexpr const char* kSlotNames[] = {"North", "East", "South", "West"};

std::string formatDistance(double value)
{
    char text[32];
    // to_chars ignores the locale and writes no terminating zero, hence the string is cut at
    // result.ptr. Six significant digits turn 123.456789 into 123.457, and 5.0 into 5.
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, kDistanceDigits);
    return std::string(text, result.ptr);
}

} // namespace

CMorpherComponent::CMorpherComponent(ISoundMapSupport& support)
{
    for (const SlotLayout& layout : kLayout)
    {
        const auto slot = (std::size_t)layout.slot;
        labels[slot] = std::make_unique<juce::Label>(layout.labelName, "<no preset loaded>");
        juce::Label& label = *labels[slot];
        label.setFont(juce::Font(kFontHeight, juce::Font::plain));
        label.setJustificationType(juce::Justification::centredLeft);
        label.setEditable(false, false, false);
        label.setColour(juce::Label::textColourId, CMapLookAndFeel::kForeground);
        addAndMakeVisible(label);

        icons[slot] = std::make_unique<PresetMapButton>(layout.iconName);
        PresetMapButton& icon = *icons[slot];
        icon.addListener(this);
        // The icon stays hidden until setSnapshot gives its slot a record, while the label shows
        // its placeholder text from the start.
        addChildComponent(icon);

        points[slot] = {layout.pointX, layout.pointY};
    }
    backgroundImage = makeBackgroundImage();
    // Comes after the labels and icons so that the arrow overlay, added as a child in attach, lies
    // above them.
    attach(this, &support);
    // Must stay last: setSize calls resized at once, and resized dereferences every label and
    // icon.
    setSize(kSize, kSize);
}

void CMorpherComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
    g.drawImage(backgroundImage, juce::Rectangle<float>(0.0f, 0.0f, (float)kSize, (float)kSize));
    g.setColour(CMapLookAndFeel::kForeground);
    g.setFont(juce::Font(kFontHeight, juce::Font::plain));
    for (const SlotLayout& layout : kLayout)
        g.drawText(layout.caption, layout.captionX, layout.captionY, kCaptionWidth, kCaptionHeight,
                   juce::Justification::centred, true);
    // Painted after the background and captions, which would otherwise cover the arrow of the last
    // gesture.
    paintOverlay(g);
}

void CMorpherComponent::resized()
{
    for (const SlotLayout& layout : kLayout)
    {
        const auto slot = (std::size_t)layout.slot;
        labels[slot]->setBounds(layout.labelX, layout.labelY, kLabelWidth, kLabelHeight);
        icons[slot]->setBounds(layout.iconX, layout.iconY, kIconSize, kIconSize);
    }
}

void CMorpherComponent::mouseDown(const juce::MouseEvent& event)
{
    // Both base classes have a mouseDown, and the qualified name selects the morphing one; an
    // unqualified call would call this method again without end. The same holds for the drag and
    // release handlers.
    CMorpherUtil::mouseDown(event);
}

void CMorpherComponent::mouseDrag(const juce::MouseEvent& event)
{
    CMorpherUtil::mouseDrag(event);
}

void CMorpherComponent::mouseUp(const juce::MouseEvent& event)
{
    CMorpherUtil::mouseUp(event);
}

void CMorpherComponent::buttonClicked(juce::Button* button)
{
    // The button is recognised by its address, so a click on the west icon sends "FW".
    for (const SlotLayout& layout : kLayout)
        if (button == icons[(std::size_t)layout.slot].get())
            sendActionMessage(layout.action);
}

void CMorpherComponent::setSnapshot(const PresetMapRecord* record, int slot)
{
    if (record == nullptr || slot < 0 || slot >= kSourceCount)
        return;
    const auto k = (std::size_t)slot;
    // Only the pointer is kept, so the record must stay alive as long as the slot refers to it. A
    // slot that is not null counts as a source in the next morph.
    sources[k] = record;
    labels[k]->setText(record->name, juce::dontSendNotification);
    icons[k]->setType(record->type);
    icons[k]->repaint();
    icons[k]->setVisible(true);
    if (support != nullptr)
        support->getCurrentPresetData(&blocks[k]);
}

std::string CMorpherComponent::comparisonReport() const
{
    std::string text = "\n\n\nCouple, Dist. carte\n";
    // Starting j after i takes each pair once and never a slot with itself: at most six lines,
    // from North-East to South-West. Pairs with an empty slot are left out.
    for (int i = 0; i < kSourceCount; ++i)
        for (int j = i + 1; j < kSourceCount; ++j)
        {
            const PresetMapRecord* a = sources[(std::size_t)i];
            const PresetMapRecord* b = sources[(std::size_t)j];
            if (a == nullptr || b == nullptr)
                continue;
            const float dx = a->x - b->x;
            const float dy = a->y - b->y;
            // Records at (10, 20) and (13, 24) differ by 3 and 4 and give the line "North-East, 5"
            // for slots 0 and 1.
            text += std::string(kSlotNames[i]) + "-" + kSlotNames[j] + ", "
                    + formatDistance(std::sqrt(dx * dx + dy * dy)) + "\n";
        }
    return text;
}

void CMorpherComponent::showComparison() const
{
    juce::SystemClipboard::copyTextToClipboard(juce::String::fromUTF8(comparisonReport().c_str()));
}

juce::Image CMorpherComponent::makeBackgroundImage()
{
    // a dark square lit softly in the middle, with a ring and a cross through the four snapshot
    // points to show where the pull of each one comes from
    constexpr float s = (float)kSize;
    constexpr float c = s / 2;
    juce::Image image(juce::Image::RGB, kSize, kSize, true);
    juce::Graphics g(image);
    // The gradient is radial, from the centre to the corner, so the plain background colour is
    // reached only in the corners.
    g.setGradientFill(juce::ColourGradient(CMapLookAndFeel::kBackground.brighter(0.35f), c, c, CMapLookAndFeel::kBackground, 0.0f, 0.0f, true));
    g.fillAll();

    g.setColour(CMapLookAndFeel::kForeground.withAlpha(0.25f));
    // A diameter of 448 starting at 32 ends at 480, which takes the ring through the four snapshot
    // points.
    g.drawEllipse(32.0f, 32.0f, s - 64.0f, s - 64.0f, 1.0f);
    g.drawLine(c, 32.0f, c, s - 32.0f, 1.0f);
    g.drawLine(32.0f, c, s - 32.0f, c, 1.0f);

    g.setColour(CMapLookAndFeel::kForeground.withAlpha(0.6f));
    for (const SlotLayout& layout : kLayout)
        g.fillEllipse(layout.pointX - 3.0f, layout.pointY - 3.0f, 6.0f, 6.0f);
    return image;
}
