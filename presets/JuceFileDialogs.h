#pragma once

#include "presets/FileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// Native JUCE choosers, starting in the user's home folder, and JUCE alert boxes for the
// questions and messages. Each opens without a modal loop of its own and answers from JUCE's
// message dispatch, which the editor's idle runs. Where no display can be opened no window is
// made: the dialog goes to the log and answers at once as one that shows nothing (declined,
// cancelled, dismissed).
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

    // Told the button that closed a box (0 for a box that was never shown) and the box, while it
    // still exists.
    using BoxResult = std::function<void(int result, const juce::AlertWindow* box)>;

    void choose(const std::string& title, const std::string& patterns, int flags, PathAnswer answer);
    void chosen(const juce::FileChooser& chooser);
    // Shows a box made by the look and feel, with one or two buttons; answer is told whether its
    // first button closed it.
    void ask(juce::MessageBoxIconType icon, const std::string& title, const std::string& message,
             const juce::String& accept, const juce::String& decline, Answer answer);
    // Shows the box that makeBox makes without waiting for it; result, when given, is told when it
    // closes. Without a display nothing is made and result is told 0 at once.
    void open(const std::string& title, const std::string& message, const std::function<juce::AlertWindow*()>& makeBox,
              BoxResult result);

    // A chooser lives until it is answered or closed, then tells its answer.
    std::vector<OpenChooser> choosers;
    // The boxes that may still be open.
    std::vector<juce::Component::SafePointer<juce::AlertWindow>> boxes;
};
