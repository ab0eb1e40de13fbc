#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <string_view>

// The weights of the map builder's feature groups as four labelled sliders of 0..10 with an
// "OK" button, shown in the "Generation settings" dialog.
class MapBuilderSettings : public juce::Component, public juce::Slider::Listener, public juce::Button::Listener
{
public:
    static constexpr int kWidth = 500;
    static constexpr int kHeight = 220;
    // The result with which "OK" ends the enclosing dialog.
    static constexpr int kOkResult = 1234;

    MapBuilderSettings();
    ~MapBuilderSettings() override;

    // The value of the slider of a weight key ("Inst", "Att", "Par", "Matx"), 0 for another key.
    float getWeight(std::string_view key) const;
    // Sets the slider of a weight key; another key changes nothing.
    void setWeight(std::string_view key, float value);

    // Opens the "Generation settings" dialog, centred on the given component, with the sliders
    // set from the process-wide weights, and returns. Only when it ends with "OK" do the weights
    // take the slider values; done is told whether it did.
    static void openGenerationSettingsDialog(juce::Component* centreAround, std::function<void(bool accepted)> done);

    void paint(juce::Graphics& g) override;
    // The weights are taken from the sliders only when the dialog ends with "OK".
    void sliderValueChanged(juce::Slider*) override {}
    void buttonClicked(juce::Button* button) override;

private:
    static constexpr int kRows = 4;

    juce::Slider* sliderOf(std::string_view key) const;

    std::unique_ptr<juce::Label> labels[kRows];
    std::unique_ptr<juce::Slider> sliders[kRows];
    std::unique_ptr<juce::TextButton> okButton;
};
