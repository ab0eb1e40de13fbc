#pragma once

#include <juce_core/juce_core.h>

// An object kept in one XML file.
class SaveableInterface
{
public:
    // False when the file could not be parsed; the object is then unchanged.
    virtual bool loadFromXml(const juce::File& file) = 0;
    // False when the file could not be written; a line in the log then names it.
    virtual bool saveToFile(const juce::File& file) = 0;

protected:
    ~SaveableInterface() = default;
};
