#include "presets/JuceFileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{

juce::String text(const std::string& utf8)
{
    return juce::String::fromUTF8(utf8.c_str());
}

juce::File homeFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

} // namespace

std::string JuceFileDialogs::chooseFileToOpen(const std::string& title, const std::string& patterns)
{
    juce::FileChooser chooser(text(title), homeFolder(), text(patterns));
    if (!chooser.browseForFileToOpen())
        return {};
    return chooser.getResult().getFullPathName().toStdString();
}

std::string JuceFileDialogs::chooseFileToSave(const std::string& title, const std::string& patterns)
{
    juce::FileChooser chooser(text(title), homeFolder(), text(patterns));
    if (!chooser.browseForFileToSave(false))
        return {};
    return chooser.getResult().getFullPathName().toStdString();
}

bool JuceFileDialogs::confirmReplace(const std::string& title, const std::string& message)
{
    return juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::QuestionIcon, text(title), text(message),
                                              "Replace", "Cancel", nullptr, nullptr);
}

void JuceFileDialogs::showWarning(const std::string& title, const std::string& message)
{
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::WarningIcon, text(title), text(message), "OK", nullptr);
}

bool JuceFileDialogs::confirmOkCancel(const std::string& title, const std::string& message)
{
    return juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::NoIcon, text(title), text(message), "OK",
                                              "Cancel", nullptr, nullptr);
}

void JuceFileDialogs::showMessage(const std::string& title, const std::string& message)
{
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::NoIcon, text(title), text(message), "OK", nullptr);
}

void JuceFileDialogs::showInformation(const std::string& title, const std::string& message)
{
    juce::AlertWindow::showMessageBox(juce::MessageBoxIconType::InfoIcon, text(title), text(message), "OK", nullptr);
}

bool JuceFileDialogs::confirmYesNo(const std::string& title, const std::string& message)
{
    return juce::AlertWindow::showOkCancelBox(juce::MessageBoxIconType::QuestionIcon, text(title), text(message),
                                              "Yes", "No", nullptr, nullptr);
}

bool JuceFileDialogs::askName(const NameQuestion& question, std::string& name)
{
    juce::AlertWindow window(text(question.title), text(question.message), juce::MessageBoxIconType::QuestionIcon);
    window.addTextEditor(text(question.fieldName), text(question.initialText), text(question.fieldLabel));
    window.addButton(text(question.acceptText), 1, juce::KeyPress(juce::KeyPress::returnKey));
    window.addButton(text(question.cancelText), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window.setAlwaysOnTop(true);
    window.toFront(true);
    const int result = window.runModalLoop();
    name = window.getTextEditorContents(text(question.fieldName)).toStdString();
    return result == 1;
}
