#pragma once

#include "presets/FileDialogs.h"

#include <string>
#include <vector>

// Answers the choosers with chosenPath (empty: a cancel) and the overwrite question with replace,
// and keeps every warning it was asked to show ("title|message"); installed for the life of the
// object.
class RecordingDialogs : public FileDialogs
{
public:
    RecordingDialogs() { FileDialogs::install(this); }
    ~RecordingDialogs() override { FileDialogs::install(nullptr); }

    void chooseFileToOpen(const std::string&, const std::string&, PathAnswer answer) override { answer(chosenPath); }
    void chooseFileToSave(const std::string&, const std::string&, PathAnswer answer) override { answer(chosenPath); }
    void confirmReplace(const std::string&, const std::string&, Answer answer) override { answer(replace); }
    void showWarning(const std::string& title, const std::string& message) override
    {
        warnings.push_back(title + "|" + message);
    }

    std::string chosenPath;
    bool replace = false;
    std::vector<std::string> warnings;
};
