#pragma once

#include "presets/FileDialogs.h"

#include <string>
#include <vector>

// Answers no question and keeps every warning it was asked to show ("title|message"); installed
// for the life of the object.
class RecordingDialogs : public FileDialogs
{
public:
    RecordingDialogs() { FileDialogs::install(this); }
    ~RecordingDialogs() override { FileDialogs::install(nullptr); }

    std::string chooseFileToOpen(const std::string&, const std::string&) override { return {}; }
    std::string chooseFileToSave(const std::string&, const std::string&) override { return {}; }
    bool confirmReplace(const std::string&, const std::string&) override { return false; }
    void showWarning(const std::string& title, const std::string& message) override
    {
        warnings.push_back(title + "|" + message);
    }

    std::vector<std::string> warnings;
};
