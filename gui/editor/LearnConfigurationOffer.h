#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>

// The question put when MIDI learn has no configuration to keep its assignments in: it offers to
// make one. The box opens without waiting for the answer, which comes back through the message
// loop; one box at a time, taken down unanswered when its owner goes.
class LearnConfigurationOffer
{
public:
    LearnConfigurationOffer() = default;
    ~LearnConfigurationOffer();

    LearnConfigurationOffer(const LearnConfigurationOffer&) = delete;
    LearnConfigurationOffer& operator=(const LearnConfigurationOffer&) = delete;

    // Shows the offer to make the configuration of that name, unless it is showing; accepted
    // runs when the user takes it.
    void show(const std::string& configurationName, std::function<void()> accepted);
    // The open box, or null.
    juce::AlertWindow* getBox() const { return box.getComponent(); }

    static constexpr const char* kTitle = "Configuration needed";
    static constexpr const char* kAcceptText = "Make it";
    static constexpr const char* kCancelText = "Cancel";

    static std::string message(const std::string& configurationName);

private:
    juce::Component::SafePointer<juce::AlertWindow> box;
    std::function<void()> onAccept;

    JUCE_DECLARE_WEAK_REFERENCEABLE(LearnConfigurationOffer)
};
