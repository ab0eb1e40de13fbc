/*
 * Shows a column of instrument type toggles and turns clicks into a bit mask, where bit t stands
 * for row t of the type table. Clicks arrive in buttonClicked, which either sets the whole mask or
 * passes one type to toggleInstrument. Both paths end in a synchronous change message, so the mask
 * must be final before it is sent. Toggles are set from the mask without notification, so that
 * this does not come back as another click.
 */
#include "soundmap/CInstSelectorComponent.h"

#include "soundmap/BrowserPictures.h"
#include "soundmap/CMapLookAndFeel.h"

namespace
{

constexpr int kInitialWidth = 600;
constexpr int kInitialHeight = 400;
constexpr int kRowHeight = 24;
const juce::Rectangle<int> kAllNoneBounds(42, 307, 38, 23);

struct TypeEntry
{
    const char* text;
    const char* toggleName;
    const char* tooltip;
    const char* iconName;
};

// The order fixes each type's bit and the index given to its icon: Bass is row 2, so its mask
// value is 4. Moving a row changes what the bits mean to the listeners.
constexpr TypeEntry kTypes[CInstSelectorComponent::kTypeCount] = {
    {"Other", "none button", "Hide/Show Other Presets", "icn non"},
    {"Pad", "pad button", "Hide/Show Pad Presets", "icn pad"},
    {"Bass", "bass button", "Hide/Show Bass Presets", "icn bass"},
    {"Lead", "lead button", "Hide/Show Lead Presets", "icn lead"},
    {"EFX", "EFX button", "Hide/Show EFX Presets", "icn efx"},
    {"FM", "FM button", "Hide/Show FM Presets", "icn fm"},
    {"Brass", "brass button", "Hide/Show Brass Presets", "icn brass"},
    {"Percussive", "percussive button", "Hide/Show Percussive Presets", "icn perc"},
    {"Sequence", "sequence button", "Hide/Show Sequence/Arp Presets", "icn seq"},
    {"Strings", "strings button", "Hide/Show Strings Presets", "icn strings"},
    {"Guitar", "guitar button", "Hide/Show Guitar Presets", "icn guitar"},
    {"Keyboard", "kbd button", "Hide/Show Keyboard Presets", "icn kbd"},
};

std::unique_ptr<juce::ImageButton> makeAllNoneButton(const juce::String& name, const juce::String& tooltip,
                                                     const juce::String& label)
{
    auto button = std::make_unique<juce::ImageButton>(name);
    const juce::Image normal = BrowserPictures::button(kAllNoneBounds.getWidth(), kAllNoneBounds.getHeight(), label, false);
    const juce::Image pressed = BrowserPictures::button(kAllNoneBounds.getWidth(), kAllNoneBounds.getHeight(), label, true);
    button->setImages(false, true, true, normal, 1.0f, {}, normal, 1.0f, {}, pressed, 1.0f, {});
    button->setTooltip(tooltip);
    return button;
}

} // namespace

CInstSelectorComponent::CInstSelectorComponent()
{
    allButton = makeAllNoneButton("all", "Select all instrument types", "all");
    noneButton = makeAllNoneButton("none", "Unselect all instrument types", "none");
    addAndMakeVisible(*allButton);
    addAndMakeVisible(*noneButton);
    allButton->addListener(this);
    noneButton->addListener(this);
    for (int t = 0; t < kTypeCount; ++t)
    {
        const auto k = (std::size_t)t;
        toggles[k] = std::make_unique<juce::ToggleButton>(kTypes[k].text);
        toggles[k]->setName(kTypes[k].toggleName);
        toggles[k]->setTooltip(kTypes[k].tooltip);
        // Matches the initial mask, in which all 12 bits are set.
        toggles[k]->setToggleState(true, juce::dontSendNotification);
        toggles[k]->setColour(juce::ToggleButton::textColourId, CMapLookAndFeel::kForeground);
        toggles[k]->addListener(this);
        addAndMakeVisible(*toggles[k]);
        icons[k] = std::make_unique<PresetMapButton>(nullptr, t);
        icons[k]->setName(kTypes[k].iconName);
        addAndMakeVisible(*icons[k]);
    }
    // Comes last because it leads to resized(), which uses every button and icon made above.
    setSize(kInitialWidth, kInitialHeight);
}

void CInstSelectorComponent::paint(juce::Graphics& g)
{
    g.fillAll(CMapLookAndFeel::kBackground);
}

void CInstSelectorComponent::resized()
{
    allButton->setBounds(kAllNoneBounds);
    // Both buttons share one spot. The none button was added later and lies in front, so it takes
    // the clicks while visible; hiding it uncovers the all button.
    noneButton->setBounds(kAllNoneBounds);
    for (int t = 0; t < kTypeCount; ++t)
    {
        toggles[(std::size_t)t]->setBounds(8, 8 + kRowHeight * t, 112, kRowHeight);
        // The icon overlaps the right end of its toggle, which reaches to x = 120, and shows
        // because it was added after it. The offset of 14 centres 12 pixels in a row of 24 that
        // starts at 8.
        icons[(std::size_t)t]->setBounds(107, 14 + kRowHeight * t, 12, 12);
    }
}

void CInstSelectorComponent::setTogglesFromMask()
{
    // A mask of 5, for example, switches on types 0 and 2 and switches off the rest.
    for (int t = 0; t < kTypeCount; ++t)
        toggles[(std::size_t)t]->setToggleState(((mask >> t) & 1) != 0, juce::dontSendNotification);
}

void CInstSelectorComponent::buttonClicked(juce::Button* button)
{
    if (button == allButton.get() || button == noneButton.get())
    {
        const bool all = button == allButton.get();
        mask = all ? kAllTypes : 0;
        setTogglesFromMask();
        // Once everything is shown the next click offers none, and the other way round. Single
        // toggles leave this choice as it was.
        noneButton->setVisible(all);
        sendSynchronousChangeMessage();
        return;
    }
    // JUCE flips a toggle button before it calls its listeners, so the state read here is the new
    // one.
    for (int t = 0; t < kTypeCount; ++t)
        if (button == toggles[(std::size_t)t].get())
            toggleInstrument(t, button->getToggleState());
}

void CInstSelectorComponent::toggleInstrument(int type, bool on)
{
    if (type < 0 || type >= kTypeCount)
        return;
    if (juce::ModifierKeys::currentModifiers.isShiftDown())
    {
        // The on argument is ignored here: a Shift click on type 3 gives mask 8 even if it has
        // just switched that toggle off, so the toggles are set again from the mask.
        mask = 1 << type;
        setTogglesFromMask();
    }
    else if (on)
        mask |= 1 << type;
    else
        mask &= ~(1 << type);
    sendSynchronousChangeMessage();
}
