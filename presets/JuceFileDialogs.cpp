#include "presets/JuceFileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{

juce::File homeFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

} // namespace

std::string JuceFileDialogs::chooseFileToOpen(const std::string& title, const std::string& patterns)
{
    juce::FileChooser chooser(juce::String::fromUTF8(title.c_str()), homeFolder(),
                              juce::String::fromUTF8(patterns.c_str()));
    if (!chooser.browseForFileToOpen())
        return {};
    return chooser.getResult().getFullPathName().toStdString();
}

std::string JuceFileDialogs::chooseFileToSave(const std::string& title, const std::string& patterns)
{
    juce::FileChooser chooser(juce::String::fromUTF8(title.c_str()), homeFolder(),
                              juce::String::fromUTF8(patterns.c_str()));
    if (!chooser.browseForFileToSave(false))
        return {};
    return chooser.getResult().getFullPathName().toStdString();
}

bool JuceFileDialogs::confirmReplace(const std::string& title, const std::string& message)
{
    return juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::QuestionIcon,
                                              juce::String::fromUTF8(title.c_str()),
                                              juce::String::fromUTF8(message.c_str()),
                                              "Replace", "Cancel", nullptr, nullptr);
}

void JuceFileDialogs::showWarning(const std::string& title, const std::string& message)
{
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::WarningIcon, juce::String::fromUTF8(title.c_str()),
                                      juce::String::fromUTF8(message.c_str()), "OK", nullptr);
}

bool JuceFileDialogs::confirmOkCancel(const std::string& title, const std::string& message)
{
    return juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::NoIcon, juce::String::fromUTF8(title.c_str()),
                                              juce::String::fromUTF8(message.c_str()), "OK", "Cancel", nullptr,
                                              nullptr);
}

void JuceFileDialogs::showMessage(const std::string& title, const std::string& message)
{
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::NoIcon, juce::String::fromUTF8(title.c_str()),
                                      juce::String::fromUTF8(message.c_str()), "OK", nullptr);
}
