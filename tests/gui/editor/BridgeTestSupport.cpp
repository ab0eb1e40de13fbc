/*
 * Turns each callback of the test listeners into one text entry in a list, so tests can compare
 * content and order with literal strings.
 */
#include "tests/gui/editor/BridgeTestSupport.h"

#include <cstdio>

std::string entryOf(int index, float value)
{
    char text[64];
    // Seven significant digits hide float rounding, and %g drops trailing zeros: 0.6f becomes
    // "0.6" and 5.0f becomes "5".
    std::snprintf(text, sizeof text, "%d=%.7g", index, (double)value);
    return text;
}

void NotificationLog::parameterChanged(int index, float value)
{
    entries.push_back(entryOf(index, value));
}

void NotificationLog::intParameterChanged(int index, int value)
{
    entries.push_back(std::to_string(index) + " int " + std::to_string(value));
}

void NotificationLog::setHighlight(float state)
{
    entries.push_back("highlight " + std::to_string((int)state));
}

void NotificationLog::listenTo(GuiInterface& registry, std::initializer_list<int> indices)
{
    for (int index : indices)
        registry.addReceptor(index, this);
}

void RelayJournal::presetChanged(int bank, int subBank, int preset)
{
    entries.push_back("view " + std::to_string(bank) + "," + std::to_string(subBank) + "," + std::to_string(preset));
}
