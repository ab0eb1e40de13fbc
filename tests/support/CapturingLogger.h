#pragma once

#include <juce_core/juce_core.h>

// Collects what goes to JUCE's log while it lives.
class CapturingLogger : public juce::Logger
{
public:
    CapturingLogger()
    {
        juce::Logger::setCurrentLogger(this);
    }
    ~CapturingLogger() override
    {
        juce::Logger::setCurrentLogger(nullptr);
    }

    // True when a line holds the text.
    bool holds(const juce::String& text) const
    {
        for (const juce::String& line : lines)
            if (line.contains(text))
                return true;
        return false;
    }

    juce::StringArray lines;

private:
    void logMessage(const juce::String& message) override
    {
        lines.add(message);
    }
};
