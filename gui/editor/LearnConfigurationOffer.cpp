/*
 * Shows one modal question at a time and runs the stored callback when its first button is chosen.
 * The box is tracked by a pointer that turns null when the box is deleted, which is what lets show
 * open the next one.
 */
#include "gui/editor/LearnConfigurationOffer.h"

LearnConfigurationOffer::~LearnConfigurationOffer()
{
    // A box deleted while it is modal is answered with 0 later; the weak reference then finds
    // nobody to tell.
    delete box.getComponent();
}

std::string LearnConfigurationOffer::message(const std::string& configurationName)
{
    return "MIDI learn keeps its assignments in a configuration, and there is none. Make the configuration \""
           + configurationName + "\" now?";
}

void LearnConfigurationOffer::show(const std::string& configurationName, std::function<void()> accepted)
{
    // While a box is open a further call is dropped together with its callback, so the first
    // offer's stays in force.
    if (box != nullptr)
        return;
    onAccept = std::move(accepted);
    juce::AlertWindow* window = juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow(
        kTitle, juce::String::fromUTF8(message(configurationName).c_str()), kAcceptText, kCancelText, {},
        juce::MessageBoxIconType::QuestionIcon, 2, nullptr);
    box = window;
    juce::WeakReference<LearnConfigurationOffer> self(this);
    // The first button answers 1.
    window->enterModalState(true, juce::ModalCallbackFunction::create([self](int result) {
                                if (self != nullptr && result == 1 && self->onAccept)
                                    self->onAccept();
                            }),
                            true);
}
