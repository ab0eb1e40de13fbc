#pragma once

#include "presets/FileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <utility>
#include <vector>

// Answers the questions with a scripted choice and records what was asked and said, and which
// windows were on the desktop when a message was shown; installed for the life of the object.
// A message is dismissed at once, or, while messages are held, when the test dismisses it.
class ScriptedDialogs : public FileDialogs
{
public:
    explicit ScriptedDialogs(bool answerOk) : answerOk(answerOk) { FileDialogs::install(this); }
    ~ScriptedDialogs() override { FileDialogs::install(nullptr); }

    void chooseFileToOpen(const std::string&, const std::string&, PathAnswer answer) override { answer({}); }
    void chooseFileToSave(const std::string&, const std::string&, PathAnswer answer) override { answer({}); }
    void confirmReplace(const std::string&, const std::string&, Answer answer) override { answer(false); }
    void confirmOkCancel(const std::string& title, const std::string& message, Answer answer) override
    {
        questions.push_back(title + "|" + message);
        answer(answerOk);
    }
    void showMessage(const std::string& title, const std::string& message, Dismissed dismissed) override
    {
        messages.push_back(title + "|" + message);
        std::vector<std::string> names;
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                names.push_back(juce::Desktop::getInstance().getComponent(i)->getName().toStdString());
        desktopAtMessages.push_back(names);
        if (holdMessages)
            heldMessages.push_back(std::move(dismissed));
        else if (dismissed)
            dismissed();
    }

    // Dismisses the messages held so far.
    void dismissHeld()
    {
        for (Dismissed& dismissed : std::exchange(heldMessages, {}))
            if (dismissed)
                dismissed();
    }

    std::vector<std::string> questions;
    std::vector<std::string> messages;
    // The names of the windows on the desktop when each message was shown.
    std::vector<std::vector<std::string>> desktopAtMessages;
    bool holdMessages = false;
    std::vector<Dismissed> heldMessages;

private:
    bool answerOk;
};
