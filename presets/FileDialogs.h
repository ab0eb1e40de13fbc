#pragma once

#include <string>

// The questions the preset library, the sound map and the MIDI-learn menu ask the user: the two
// file choosers, the overwrite question, the map rebuild's question and message, and the
// configuration name, removal question and information boxes.
// The JUCE dialogs answer them unless another answerer has been installed (tests script them).
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // Full path of the chosen file, or an empty text when the user cancelled.
    virtual std::string chooseFileToOpen(const std::string& title, const std::string& patterns) = 0;
    virtual std::string chooseFileToSave(const std::string& title, const std::string& patterns) = 0;

    // True when the user chose "Replace".
    virtual bool confirmReplace(const std::string& title, const std::string& message) = 0;

    // A warning with one button; an answerer that shows nothing ignores it.
    virtual void showWarning(const std::string& /*title*/, const std::string& /*message*/) {}

    // A question without icon with the buttons "OK" and "Cancel"; true when the user chose "OK".
    // An answerer that shows nothing declines.
    virtual bool confirmOkCancel(const std::string& /*title*/, const std::string& /*message*/) { return false; }

    // A message without icon with one button "OK"; an answerer that shows nothing ignores it.
    virtual void showMessage(const std::string& /*title*/, const std::string& /*message*/) {}

    // An information box with one button "OK"; an answerer that shows nothing ignores it.
    virtual void showInformation(const std::string& /*title*/, const std::string& /*message*/) {}

    // A question with the buttons "Yes" and "No"; true when the user chose "Yes". An answerer
    // that shows nothing declines.
    virtual bool confirmYesNo(const std::string& /*title*/, const std::string& /*message*/) { return false; }

    // A question with one text field: the accept button answers to Return, the cancel button to
    // Escape.
    struct NameQuestion
    {
        std::string title;
        std::string message;
        std::string fieldName;
        std::string initialText;
        std::string fieldLabel;
        std::string acceptText;
        std::string cancelText;
    };

    // True with the field's text in name when the user accepted. An answerer that shows nothing
    // cancels.
    virtual bool askName(const NameQuestion& /*question*/, std::string& /*name*/) { return false; }

    // The installed answerer, else the JUCE dialogs.
    static FileDialogs& get();

    // Installs an answerer that is not owned; null restores the JUCE dialogs.
    static void install(FileDialogs* dialogs);
};
