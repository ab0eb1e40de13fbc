#pragma once

#include <functional>
#include <string>

// The questions the preset library, the sound map and the MIDI-learn menu ask the user: the two
// file choosers, the overwrite question, the map rebuild's question and message, and the
// configuration name, removal question and information boxes.
// Every dialog opens and returns at once: the host's call that opened it goes back to the host
// while the user reads it. Its answer is told later, once, on the user-interface thread; a dialog
// closed without an answer (closeAll, or the editor's close) answers as cancelled. An answerer
// may also answer before returning. Answers hold only weak references to what they act on, since
// the window that asked may be gone when they come.
// The JUCE dialogs answer them unless another answerer has been installed (tests script them).
class FileDialogs
{
public:
    // The full path of the chosen file, or an empty text when the user cancelled.
    using PathAnswer = std::function<void(const std::string& path)>;
    // True when the user chose the accepting button ("Replace", "OK", "Yes").
    using Answer = std::function<void(bool accepted)>;
    // Told when the message has been dismissed.
    using Dismissed = std::function<void()>;
    // Whether the user accepted, and the field's text.
    using NameAnswer = std::function<void(bool accepted, const std::string& name)>;

    virtual ~FileDialogs() = default;

    virtual void chooseFileToOpen(const std::string& title, const std::string& patterns, PathAnswer answer) = 0;
    virtual void chooseFileToSave(const std::string& title, const std::string& patterns, PathAnswer answer) = 0;

    // The buttons "Replace" and "Cancel".
    virtual void confirmReplace(const std::string& title, const std::string& message, Answer answer) = 0;

    // A warning with one button; an answerer that shows nothing ignores it.
    virtual void showWarning(const std::string& /*title*/, const std::string& /*message*/) {}

    // A question without icon with the buttons "OK" and "Cancel". An answerer that shows nothing
    // declines.
    virtual void confirmOkCancel(const std::string& /*title*/, const std::string& /*message*/, Answer answer)
    {
        answer(false);
    }

    // A message without icon with one button "OK"; an answerer that shows nothing dismisses it
    // at once.
    virtual void showMessage(const std::string& /*title*/, const std::string& /*message*/, Dismissed dismissed)
    {
        if (dismissed)
            dismissed();
    }

    // An information box with one button "OK"; an answerer that shows nothing ignores it.
    virtual void showInformation(const std::string& /*title*/, const std::string& /*message*/) {}

    // A question with the buttons "Yes" and "No". An answerer that shows nothing declines.
    virtual void confirmYesNo(const std::string& /*title*/, const std::string& /*message*/, Answer answer)
    {
        answer(false);
    }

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

    // An answerer that shows nothing cancels.
    virtual void askName(const NameQuestion& /*question*/, NameAnswer answer) { answer(false, {}); }

    // Closes every dialog still open; each answers as cancelled. The editor's close calls it:
    // nothing serves the dialogs once the window that opened them is gone.
    virtual void closeAll() {}

    // The installed answerer, else the JUCE dialogs.
    static FileDialogs& get();

    // Installs an answerer that is not owned; null restores the JUCE dialogs.
    static void install(FileDialogs* dialogs);
};
