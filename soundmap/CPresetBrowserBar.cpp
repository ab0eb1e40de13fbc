/*
 * Draws the browser's top bar and turns button clicks into action strings for its listeners; it
 * holds no preset state of its own. Each button is kept in one table with its plain action, its
 * Shift action and its bounds, and clicks, lookups and layout all walk that table. A snapshot slot
 * has two buttons in the same place, one for saving and one for loading, and the owner reveals the
 * second once the slot is filled.
 */
#include "soundmap/CPresetBrowserBar.h"

#include "soundmap/BrowserPictures.h"

namespace
{

// An alpha of 143 out of 255 is about 56 percent, so the button's face still shows through the
// red.
const juce::Colour kToolPressedOverlay = juce::Colour(223, 62, 37).withAlpha((juce::uint8)143);
const juce::Colour kBarColour(140, 140, 140);
const juce::Colour kNameColour(0, 255, 0);
const juce::Rectangle<int> kNameBounds(87, 7, 137, 19);

// One snapshot slot as the bar shows it: the compass letter is the face of its save button, the
// number the face of its load button and part of both tooltips.
struct Slot
{
    const char* name;
    int x;
    const char* number;
    const char* action;
    const char* storeAction;
    const char* compass;
};

// West, North, South, East from left to right, shown as #1 to #4.
constexpr Slot kSlots[] = {
    {"snap W", 262, "1", "FW", "fw", "W"},
    {"snap N", 299, "2", "FN", "fn", "N"},
    {"snap S", 336, "3", "FS", "fs", "S"},
    {"snap E", 373, "4", "FE", "fe", "E"},
};

} // namespace

CPresetBrowserBar::CPresetBrowserBar() : background(BrowserPictures::barBackground(kWidth, kHeight))
{
    // The x positions are 37 apart and the buttons 38 wide, so neighbours overlap by one pixel.
    // Plain clicks here send the load action too, which the browser answers by storing when the
    // slot is empty.
    for (const Slot& slot : kSlots)
        addEntry(slot.name, {slot.x, 5, 38, 23},
                 juce::String("Save current preset to snapshot memory #") + slot.number, slot.action, slot.storeAction,
                 false, slot.compass);
    // Added after the save buttons with the same bounds, so a load button lies in front and takes
    // the clicks once it is visible.
    for (const Slot& slot : kSlots)
        addEntry(slot.name, {slot.x, 5, 38, 23},
                 juce::String("Load preset from snapshot memory #") + slot.number + " (press \"Shift\" key to save)",
                 slot.action, slot.storeAction, true, juce::String("#") + slot.number);
    addEntry("prev", {7, 5, 38, 23}, "Load previous preset from navigation history", "<", "<", false, "<");
    addEntry("next", {44, 5, 38, 23}, "Load next preset in navigation history", ">", ">", false, ">");
    nameField = std::make_unique<juce::TextEditor>("preset");
    addAndMakeVisible(*nameField);
    addEntry("show map", {521, 5, 38, 23}, "Show presets using a map", "SM", "SM", false, "map");
    addEntry("show list", {558, 5, 38, 23}, "Show presets using a traditional list", "SL", "SL", false, "list");
    addEntry("tool", {446, 2, 24, 24}, {}, "T", "T", false, "T");
    addEntry("show morpher", {595, 5, 38, 23}, "Show preset morpher view", "SMo", "SMo", false, "mix");

    // Load buttons stay hidden until showLoadButton is called for their slot.
    for (Entry& entry : entries)
        if (entry.load || entry.action == "T")
            entry.button->setVisible(false);
    findButton("<")->setEnabled(false);
    findButton(">")->setEnabled(false);

    nameField->setTooltip("Current preset name");
    nameField->setMultiLine(false);
    // Read-only blocks typing but not setText, so setPresetName still works.
    nameField->setReadOnly(true);
    nameField->setCaretVisible(false);
    nameField->setPopupMenuEnabled(false);
    nameField->setScrollbarsShown(false);
    nameField->setColour(juce::TextEditor::textColourId, kNameColour);
    nameField->setColour(juce::TextEditor::backgroundColourId, juce::Colours::white.withAlpha(0.0f));
    nameField->setColour(juce::TextEditor::shadowColourId, juce::Colours::black.withAlpha(0.0f));
    nameField->setText("<preset>", false);
    // Comes last because it triggers resized, which needs the name field and the entries.
    setSize(kWidth, kHeight);
}

CPresetBrowserBar::~CPresetBrowserBar() = default;

void CPresetBrowserBar::addEntry(const juce::String& name, juce::Rectangle<int> bounds, const juce::String& tooltip,
                                 const juce::String& action, const juce::String& shiftAction, bool load,
                                 const juce::String& label)
{
    auto button = std::make_unique<juce::ImageButton>(name);
    if (action == "T")
    {
        // the tool button has one face, tinted red while pressed
        const juce::Image normal = BrowserPictures::button(bounds.getWidth(), bounds.getHeight(), label, false);
        button->setImages(false, true, true, normal, 1.0f, {}, normal, BrowserPictures::kHoverOpacity,
                          BrowserPictures::kHoverOverlay, normal, 1.0f, kToolPressedOverlay);
    }
    else
        BrowserPictures::setFaces(*button, bounds.getWidth(), bounds.getHeight(), label);
    if (tooltip.isNotEmpty())
        button->setTooltip(tooltip);
    button->addListener(this);
    addAndMakeVisible(*button);
    // The entry takes ownership and leaves the local pointer empty, so every use of the button has
    // to come before this.
    entries.push_back({std::move(button), action, shiftAction, load, bounds});
}

void CPresetBrowserBar::paint(juce::Graphics& g)
{
    g.fillAll(kBarColour);
    g.drawImage(background, juce::Rectangle<float>(0.0f, 0.0f, (float)kWidth, (float)kHeight));
}

void CPresetBrowserBar::resized()
{
    for (Entry& entry : entries)
        entry.button->setBounds(entry.bounds);
    nameField->setBounds(kNameBounds);
}

void CPresetBrowserBar::buttonClicked(juce::Button* button)
{
    for (const Entry& entry : entries)
        if (entry.button.get() == button)
        {
            // Shift is read when the click is handled. The message is delivered asynchronously, so
            // listeners act after this function has returned.
            const bool shift = juce::ModifierKeys::currentModifiers.isShiftDown();
            sendActionMessage(shift ? entry.shiftAction : entry.action);
            return;
        }
}

// A slot's save and load buttons carry the same action, so the load flag is needed to tell them
// apart. Gives null when nothing matches, and the callers here that take an action from outside
// then do nothing.
juce::Button* CPresetBrowserBar::findButton(const juce::String& action, bool loadButton) const
{
    for (const Entry& entry : entries)
        if (entry.action == action && entry.load == loadButton)
            return entry.button.get();
    return nullptr;
}

void CPresetBrowserBar::setActionEnabled(const juce::String& action, bool enabled)
{
    if (juce::Button* button = findButton(action))
        button->setEnabled(enabled);
}

void CPresetBrowserBar::showLoadButton(const juce::String& loadAction, bool shown)
{
    if (juce::Button* button = findButton(loadAction, true))
        button->setVisible(shown);
}

void CPresetBrowserBar::setPresetName(const juce::String& text)
{
    nameField->setText(text, true);
}
