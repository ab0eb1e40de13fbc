/*
 * Shows file choosers and alert boxes without blocking, and hands each result to the callback that
 * came with the request. Choosers go through choose and chosen, which keep a chooser and its
 * answer together until the result arrives. Boxes go through open, which the other methods call
 * with a function that builds the box. Both paths first check for a display and answer at once
 * when there is none, so a callback may run before the call that took it has returned.
 */
#include "presets/JuceFileDialogs.h"

#include "platform/vstgui/DisplayErrorTrap.h"
#include "platform/vstgui/ProtocolAtoms.h"

#include <algorithm>
#include <utility>

namespace
{

constexpr int kAccepted = 1;

juce::String text(const std::string& utf8)
{
    // The bytes are decoded as UTF-8 explicitly, since JUCE's plain constructor from a char
    // pointer expects ASCII.
    return juce::String::fromUTF8(utf8.c_str());
}

juce::File homeFolder()
{
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

// Whether a dialog's window can be made: a host with no display (a render server, a plug-in
// scanner) gets the dialog in its log instead.
bool canShow(const std::string& title, const std::string& message)
{
    if (ProtocolAtoms::make())
        return true;
    juce::Logger::writeToLog("Without a display, the dialog \"" + text(title) + "\" is not shown: " + text(message));
    return false;
}

// The requests that make and show a dialog's window go under the display's error trap: a display
// that refuses one fails that dialog, with a line in the log, and the host goes on.
class ShownDialog
{
public:
    explicit ShownDialog(const std::string& title) : title(title) {}

    ~ShownDialog()
    {
        // A destructor's body runs before the members are destroyed, so the trap is still in place
        // when it is asked.
        if (trap.failed())
            juce::Logger::writeToLog("The display refused the window of the dialog \"" + text(title) + "\"");
    }

    ShownDialog(const ShownDialog&) = delete;
    ShownDialog& operator=(const ShownDialog&) = delete;

private:
    DisplayErrorTrap trap;
    // Held by reference, so the title must outlive this object; choose and open pass their own
    // parameter, which lasts for the whole call.
    const std::string& title;
};

// A box of the look and feel in use, as JUCE's own message boxes make it: one button answers 0,
// the first of two answers 1 (Return) and the second 0 (Escape).
juce::AlertWindow* makeBox(juce::MessageBoxIconType icon, const std::string& title, const std::string& message,
                           const juce::String& accept, const juce::String& decline)
{
    // An empty decline text gives a box with one button, any other text a box with two.
    return juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow(text(title), text(message), accept, decline,
                                                                        {}, icon, decline.isEmpty() ? 1 : 2, nullptr);
}

} // namespace

JuceFileDialogs::JuceFileDialogs() = default;

JuceFileDialogs::~JuceFileDialogs() = default;

void JuceFileDialogs::chooseFileToOpen(const std::string& title, const std::string& patterns, PathAnswer answer)
{
    choose(title, patterns, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
           std::move(answer));
}

void JuceFileDialogs::chooseFileToSave(const std::string& title, const std::string& patterns, PathAnswer answer)
{
    choose(title, patterns, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
           std::move(answer));
}

void JuceFileDialogs::choose(const std::string& title, const std::string& patterns, int flags, PathAnswer answer)
{
    if (!canShow(title, "a file chooser for " + patterns))
    {
        // The empty path stands for no choice, as it does when the user cancels or closeAll ends
        // the chooser.
        answer({});
        return;
    }
    const ShownDialog shown(title);
    auto chooser = std::make_unique<juce::FileChooser>(text(title), homeFolder(), text(patterns));
    // The reference stays good after the move below: the vector takes over the pointer, while the
    // chooser itself stays where it is.
    juce::FileChooser& launched = *chooser;
    // Stored before the launch, so that chosen finds the entry however soon the result comes.
    choosers.push_back({std::move(chooser), std::move(answer)});
    launched.launchAsync(flags, [this](const juce::FileChooser& answered) { chosen(answered); });
}

// JUCE's chooser does nothing more once it has told its result, so it may go here.
void JuceFileDialogs::chosen(const juce::FileChooser& chooser)
{
    // Found by address, since several choosers can be open together, even with the same title.
    const auto found = std::find_if(choosers.begin(), choosers.end(),
                                    [&](const OpenChooser& open) { return open.chooser.get() == &chooser; });
    if (found == choosers.end())
        return;
    const std::string path = chooser.getResult().getFullPathName().toStdString();
    // The entry leaves the list before the answer runs, because the answer may open another
    // chooser or call closeAll and so change the vector. The local keeps the chooser alive until
    // this method returns.
    OpenChooser done = std::move(*found);
    choosers.erase(found);
    done.answer(path);
}

void JuceFileDialogs::confirmReplace(const std::string& title, const std::string& message, Answer answer)
{
    ask(juce::MessageBoxIconType::QuestionIcon, title, message, "Replace", "Cancel", std::move(answer));
}

void JuceFileDialogs::showWarning(const std::string& title, const std::string& message)
{
    // open calls the builder before it returns, so the builder may capture the parameters by
    // reference.
    open(title, message, [&] { return makeBox(juce::MessageBoxIconType::WarningIcon, title, message, "OK", {}); },
         nullptr);
}

void JuceFileDialogs::confirmOkCancel(const std::string& title, const std::string& message, Answer answer)
{
    ask(juce::MessageBoxIconType::NoIcon, title, message, "OK", "Cancel", std::move(answer));
}

void JuceFileDialogs::showMessage(const std::string& title, const std::string& message, Dismissed dismissed)
{
    open(title, message, [&] { return makeBox(juce::MessageBoxIconType::NoIcon, title, message, "OK", {}); },
         [dismissed = std::move(dismissed)](int, const juce::AlertWindow*) {
             // This callback may be empty, unlike the answers that ask and askName call without a
             // test.
             if (dismissed)
                 dismissed();
         });
}

void JuceFileDialogs::showInformation(const std::string& title, const std::string& message)
{
    open(title, message, [&] { return makeBox(juce::MessageBoxIconType::InfoIcon, title, message, "OK", {}); },
         nullptr);
}

void JuceFileDialogs::confirmYesNo(const std::string& title, const std::string& message, Answer answer)
{
    ask(juce::MessageBoxIconType::QuestionIcon, title, message, "Yes", "No", std::move(answer));
}

void JuceFileDialogs::ask(juce::MessageBoxIconType icon, const std::string& title, const std::string& message,
                          const juce::String& accept, const juce::String& decline, Answer answer)
{
    // Escape, the second button, closeAll and a missing display all arrive as 0 and so answer
    // false.
    open(title, message, [&] { return makeBox(icon, title, message, accept, decline); },
         [answer = std::move(answer)](int result, const juce::AlertWindow*) { answer(result == kAccepted); });
}

void JuceFileDialogs::askName(const NameQuestion& question, NameAnswer answer)
{
    // The name under which the text field is found again. The callback keeps its own copy, because
    // the question may be gone when the box closes.
    const juce::String field = text(question.fieldName);
    const auto makeQuestion = [&] {
        auto* box = new juce::AlertWindow(text(question.title), text(question.message),
                                          juce::MessageBoxIconType::QuestionIcon);
        box->addTextEditor(field, text(question.initialText), text(question.fieldLabel));
        box->addButton(text(question.acceptText), kAccepted, juce::KeyPress(juce::KeyPress::returnKey));
        box->addButton(text(question.cancelText), 0, juce::KeyPress(juce::KeyPress::escapeKey));
        box->setAlwaysOnTop(true);
        box->toFront(true);
        return box;
    };
    // The box is deleted only after its answer has been told, so the field can still be read.
    open(question.title, question.message, makeQuestion,
         [field, answer = std::move(answer)](int result, const juce::AlertWindow* box) {
             // Without a box the name is empty. After a cancel the text typed so far is still
             // passed on, so the caller must look at the flag first.
             const std::string name = box != nullptr ? box->getTextEditorContents(field).toStdString() : std::string();
             answer(result == kAccepted, name);
         });
}

void JuceFileDialogs::open(const std::string& title, const std::string& message,
                           const std::function<juce::AlertWindow*()>& makeBox, BoxResult result)
{
    if (!canShow(title, message))
    {
        if (result != nullptr)
            result(0, nullptr);
        return;
    }
    const ShownDialog shown(title);
    juce::AlertWindow* box = makeBox();
    // A pointer turns null once its box is deleted; dropping those here keeps the list from
    // growing with every dialog shown.
    boxes.erase(std::remove(boxes.begin(), boxes.end(), nullptr), boxes.end());
    boxes.emplace_back(box);
    // Should the box be deleted before the callback runs, this gives null instead of a dangling
    // pointer.
    const juce::Component::SafePointer<juce::AlertWindow> asked(box);
    // The last argument leaves the deletion of the box to JUCE, which is why nothing here deletes
    // what makeBox returned.
    box->enterModalState(true,
                         result != nullptr ? juce::ModalCallbackFunction::create([asked, result = std::move(result)](
                                                 int button) { result(button, asked.getComponent()); })
                                           : nullptr,
                         true);
}

// A box answers from JUCE's dispatch once it has left its modal state; a chooser closed here
// answers at once.
void JuceFileDialogs::closeAll()
{
    // Both lists are emptied before their entries are worked through, so a dialog opened by one of
    // the answers lands in a fresh list and is neither closed here nor able to upset the loop.
    for (const juce::Component::SafePointer<juce::AlertWindow>& box : std::exchange(boxes, {}))
        if (box != nullptr)
            box->exitModalState(0);
    for (OpenChooser& chooser : std::exchange(choosers, {}))
    {
        // The chooser is destroyed before its answer is told, so it cannot report a second result
        // through chosen.
        chooser.chooser.reset();
        chooser.answer({});
    }
}
