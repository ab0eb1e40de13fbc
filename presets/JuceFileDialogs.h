#pragma once

#include "presets/FileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// Native JUCE choosers, starting in the user's home folder, and JUCE alert boxes for the
// questions and messages. Each opens without a modal loop of its own and answers from JUCE's
// message dispatch, which the editor's idle runs.
class JuceFileDialogs : public FileDialogs
{
public:
    JuceFileDialogs();
    ~JuceFileDialogs() override;

    void chooseFileToOpen(const std::string& title, const std::string& patterns, PathAnswer answer) override;
    void chooseFileToSave(const std::string& title, const std::string& patterns, PathAnswer answer) override;
    void confirmReplace(const std::string& title, const std::string& message, Answer answer) override;
    void showWarning(const std::string& title, const std::string& message) override;
    void confirmOkCancel(const std::string& title, const std::string& message, Answer answer) override;
    void showMessage(const std::string& title, const std::string& message, Dismissed dismissed) override;
    void showInformation(const std::string& title, const std::string& message) override;
    void confirmYesNo(const std::string& title, const std::string& message, Answer answer) override;
    void askName(const NameQuestion& question, NameAnswer answer) override;
    void closeAll() override;

private:
    struct OpenChooser
    {
        std::unique_ptr<juce::FileChooser> chooser;
        PathAnswer answer;
    };

    void choose(const std::string& title, const std::string& patterns, int flags, PathAnswer answer);
    void chosen(const juce::FileChooser& chooser);
    // Shows a box made by the look and feel, with one or two buttons; answer is told whether its
    // first button closed it.
    void ask(juce::MessageBoxIconType icon, const std::string& title, const std::string& message,
             const juce::String& accept, const juce::String& decline, Answer answer);
    // Shows the box without waiting for it; result is told the button's result when it closes.
    void open(juce::AlertWindow* box, std::function<void(int result)> result);

    // A chooser lives until it is answered or closed, then tells its answer.
    std::vector<OpenChooser> choosers;
    // The boxes that may still be open.
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> boxes;
};
