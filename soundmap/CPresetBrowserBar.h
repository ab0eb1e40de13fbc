#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The browser's top bar: history buttons, the current preset's name, the four snapshot buttons,
// the view buttons and the hidden developer tool button. Every click is sent to the browser as a
// short action string; the snapshot buttons send their store action when Shift is held.
class CPresetBrowserBar : public juce::Component, public juce::ActionBroadcaster, public juce::Button::Listener
{
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 30;

    CPresetBrowserBar();
    ~CPresetBrowserBar() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    // Enables the button of "<", ">", "SM", "SL", "SMo", "T" or of a snapshot's store button
    // ("FW", "FN", "FS", "FE"); any other action is ignored.
    void setActionEnabled(const juce::String& action, bool enabled);
    // Shows or hides the load button of "FW", "FN", "FS" or "FE".
    void showLoadButton(const juce::String& loadAction, bool shown);
    void setPresetName(const juce::String& text);

    juce::String getPresetName() const { return nameField->getText(); }
    // The button bound to an action; for a snapshot action, its store or load button.
    juce::Button* findButton(const juce::String& action, bool loadButton = false) const;

private:
    struct Entry
    {
        std::unique_ptr<juce::ImageButton> button;
        juce::String action;
        juce::String shiftAction;
        bool load;
        juce::Rectangle<int> bounds;
    };

    void addEntry(const juce::String& name, juce::Rectangle<int> bounds, const juce::String& tooltip,
                  const juce::String& action, const juce::String& shiftAction, bool load, const juce::String& label);

    std::vector<Entry> entries;
    std::unique_ptr<juce::TextEditor> nameField;
    juce::Image background;
};
