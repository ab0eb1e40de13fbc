#pragma once

#include "presets/FileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

// Answers the questions with a scripted choice and records what was asked and said, and which
// windows were on the desktop when a message was shown; installed for the life of the object.
class ScriptedDialogs : public FileDialogs
{
public:
    explicit ScriptedDialogs(bool answerOk) : answerOk(answerOk) { FileDialogs::install(this); }
    ~ScriptedDialogs() override { FileDialogs::install(nullptr); }

    std::string chooseFileToOpen(const std::string&, const std::string&) override { return {}; }
    std::string chooseFileToSave(const std::string&, const std::string&) override { return {}; }
    bool confirmReplace(const std::string&, const std::string&) override { return false; }
    bool confirmOkCancel(const std::string& title, const std::string& message) override
    {
        questions.push_back(title + "|" + message);
        return answerOk;
    }
    void showMessage(const std::string& title, const std::string& message) override
    {
        messages.push_back(title + "|" + message);
        std::vector<std::string> names;
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                names.push_back(juce::Desktop::getInstance().getComponent(i)->getName().toStdString());
        desktopAtMessages.push_back(names);
    }

    std::vector<std::string> questions;
    std::vector<std::string> messages;
    // The names of the windows on the desktop when each message was shown.
    std::vector<std::vector<std::string>> desktopAtMessages;

private:
    bool answerOk;
};
