/*
 * Lays out one label and one slider per row of a small table, with an OK button below, and runs
 * them as a modal dialog. Opening copies the process-wide weights into the sliders, which alone
 * hold the edits while the dialog is up. OK ends the modal state with kOkResult, and only on that
 * result does the ending callback copy the sliders back, so leaving in another way keeps the old
 * weights.
 */
#include "soundmap/MapBuilderSettings.h"

#include "soundmap/CMapLookAndFeel.h"
#include "soundmap/MapFeatureWeights.h"

#include <iterator>

namespace
{

struct Row
{
    const char* label;
    const char* sliderName;
    // Has to match an entry of MapFeatureWeights::kKeys: a key without a row reads as 0 here, and
    // OK would store that 0 as its weight.
    std::string_view key;
};

// A row's index is also its index in labels and sliders and its place from the top.
constexpr Row kRowTable[] = {
    {"Instrument Weight:", "slider inst", "Inst"},
    {"Attributes Weight:", "slider attribs", "Att"},
    {"Parameters Weight:", "slider params", "Par"},
    {"Matrix Weight:", "slider matrix", "Matx"},
};

// Row i starts at 8 + 24 * i, so the four rows cover 8 to 104 and end 40 pixels above the button
// at 144.
constexpr int kRowTop = 8;
constexpr int kSettingsRowHeight = 24;
constexpr int kLabelLeft = 8;
constexpr int kSettingsLabelWidth = 150;
constexpr int kSliderLeft = 184;
constexpr int kSliderWidth = 280;
constexpr int kSettingsValueBoxWidth = 80;
constexpr int kSettingsValueBoxHeight = 20;
constexpr int kOkLeft = 209;
constexpr int kOkTop = 144;
constexpr int kOkWidth = 150;
constexpr double kLargestWeight = 10.0;
constexpr float kLabelFontHeight = 15.0f;

} // namespace

MapBuilderSettings::MapBuilderSettings()
{
    // The header fixes the size of the member arrays, so a row added in one place alone fails to
    // compile.
    static_assert(std::size(kRowTable) == kRows);
    for (int i = 0; i < kRows; ++i)
    {
        const int top = kRowTop + kSettingsRowHeight * i;

        auto& label = labels[i];
        label = std::make_unique<juce::Label>("new label", kRowTable[i].label);
        label->setFont(juce::Font(kLabelFontHeight, juce::Font::plain));
        label->setJustificationType(juce::Justification::centredLeft);
        label->setEditable(false, false, false);
        label->setColour(juce::Label::textColourId, CMapLookAndFeel::kForeground);
        label->setColour(juce::TextEditor::textColourId, juce::Colours::black);
        label->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        label->setBounds(kLabelLeft, top, kSettingsLabelWidth, kSettingsRowHeight);
        addAndMakeVisible(*label);

        auto& slider = sliders[i];
        slider = std::make_unique<juce::Slider>(kRowTable[i].sliderName);
        // The interval 0 lets the slider take fractions instead of snapping to steps.
        slider->setRange(0.0, kLargestWeight, 0.0);
        slider->setSliderStyle(juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle(juce::Slider::TextBoxRight, false, kSettingsValueBoxWidth, kSettingsValueBoxHeight);
        slider->addListener(this);
        slider->setBounds(kSliderLeft, top, kSliderWidth, kSettingsRowHeight);
        addAndMakeVisible(*slider);
    }

    okButton = std::make_unique<juce::TextButton>("new button");
    okButton->setButtonText("OK");
    okButton->setColour(juce::TextButton::buttonColourId, CMapLookAndFeel::kBackground);
    okButton->setColour(juce::TextButton::textColourOffId, CMapLookAndFeel::kForeground);
    okButton->addListener(this);
    okButton->setBounds(kOkLeft, kOkTop, kOkWidth, kSettingsRowHeight);
    addAndMakeVisible(*okButton);

    setSize(kWidth, kHeight);
}

MapBuilderSettings::~MapBuilderSettings() = default;

// The component keeps ownership of the slider; an unknown key gives null, which both callers test.
juce::Slider* MapBuilderSettings::sliderOf(std::string_view key) const
{
    for (int i = 0; i < kRows; ++i)
        if (kRowTable[i].key == key)
            return sliders[i].get();
    return nullptr;
}

float MapBuilderSettings::getWeight(std::string_view key) const
{
    const juce::Slider* slider = sliderOf(key);
    return slider != nullptr ? static_cast<float>(slider->getValue()) : 0.0f;
}

void MapBuilderSettings::setWeight(std::string_view key, float value)
{
    // The slider limits the value to its range: 12 would show as 10, and OK would then store 10.
    if (juce::Slider* slider = sliderOf(key))
        slider->setValue(value);
}

void MapBuilderSettings::paint(juce::Graphics& g)
{
    g.fillAll(CMapLookAndFeel::kBackground);
}

void MapBuilderSettings::buttonClicked(juce::Button* button)
{
    if (button != okButton.get())
        return;
    // Ending the modal state only passes on the result; the callback given to enterModalState
    // stores the weights.
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState(kOkResult);
}

void MapBuilderSettings::openGenerationSettingsDialog(juce::Component* centreAround,
                                                      std::function<void(bool accepted)> done)
{
    auto settings = std::make_unique<MapBuilderSettings>();
    for (const std::string_view key : MapFeatureWeights::kKeys)
        settings->setWeight(key, MapFeatureWeights::get(key));
    // the content goes with the dialog, after its answer has been told
    const SafePointer<MapBuilderSettings> shown(settings.get());

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Generation settings";
    // From here the dialog owns the content and settings is null, so shown has to be taken before
    // this.
    options.content.setOwned(settings.release());
    options.componentToCentreAround = centreAround;
    options.dialogBackgroundColour = juce::Colours::white;
    options.escapeKeyTriggersCloseButton = true;
    options.resizable = false;
    // The weights are stored before done is called, so done already sees the new ones. It is
    // called unconditionally and must therefore not be empty.
    const auto ended = [shown, done = std::move(done)](int result) {
        const bool accepted = result == kOkResult && shown != nullptr;
        if (accepted)
            for (const std::string_view key : MapFeatureWeights::kKeys)
                MapFeatureWeights::set(key, shown->getWeight(key));
        done(accepted);
    };
    // The last argument makes the dialog delete itself when dismissed, so the raw pointer from
    // create() needs no owner here.
    options.create()->enterModalState(true, juce::ModalCallbackFunction::create(ended), true);
}
