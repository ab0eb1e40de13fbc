#pragma once

#include "presets/FileDialogs.h"

// Native JUCE choosers, starting in the user's home folder, and JUCE alert boxes for the
// questions and messages. Modal: they run on the user-interface thread.
class JuceFileDialogs : public FileDialogs
{
public:
    std::string chooseFileToOpen(const std::string& title, const std::string& patterns) override;
    std::string chooseFileToSave(const std::string& title, const std::string& patterns) override;
    bool confirmReplace(const std::string& title, const std::string& message) override;
    void showWarning(const std::string& title, const std::string& message) override;
    bool confirmOkCancel(const std::string& title, const std::string& message) override;
    void showMessage(const std::string& title, const std::string& message) override;
    void showInformation(const std::string& title, const std::string& message) override;
    bool confirmYesNo(const std::string& title, const std::string& message) override;
    bool askName(const NameQuestion& question, std::string& name) override;
};
