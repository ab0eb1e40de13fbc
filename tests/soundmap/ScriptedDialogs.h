#pragma once

#include "presets/FileDialogs.h"

#include <string>
#include <vector>

// Answers the questions with a scripted choice and records what was asked and said; installed
// for the life of the object.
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
    }

    std::vector<std::string> questions;
    std::vector<std::string> messages;

private:
    bool answerOk;
};
