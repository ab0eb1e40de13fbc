#pragma once

#include "soundmap/PresetMapButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// The instrument filter: one toggle per instrument type with its icon, and an all/none button,
// held as a 12-bit mask. Every change is broadcast synchronously to the browser, which passes
// the mask to the list and the map.
class CInstSelectorComponent : public juce::Component, public juce::ChangeBroadcaster, public juce::Button::Listener
{
public:
    static constexpr int kTypeCount = 12;
    static constexpr int kAllTypes = 4095;
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 336;

    CInstSelectorComponent();

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // With Shift held only this type stays shown (solo); else the type is shown or hidden.
    void toggleInstrument(int type, bool on);

    int getMask() const { return mask; }
    juce::ToggleButton& getToggle(int type) { return *toggles[(std::size_t)type]; }
    juce::ImageButton& getAllButton() { return *allButton; }
    juce::ImageButton& getNoneButton() { return *noneButton; }

private:
    void setTogglesFromMask();

    int mask = kAllTypes;
    std::unique_ptr<juce::ImageButton> allButton;
    std::unique_ptr<juce::ImageButton> noneButton;
    std::array<std::unique_ptr<juce::ToggleButton>, kTypeCount> toggles;
    std::array<std::unique_ptr<PresetMapButton>, kTypeCount> icons;
};
