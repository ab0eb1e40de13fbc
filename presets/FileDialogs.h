#pragma once

#include <string>

// The questions the preset library and the sound map ask the user: the two file choosers, the
// overwrite question, and the map rebuild's question and message.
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

    // The installed answerer, else the JUCE dialogs.
    static FileDialogs& get();

    // Installs an answerer that is not owned; null restores the JUCE dialogs.
    static void install(FileDialogs* dialogs);
};
