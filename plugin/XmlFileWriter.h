#pragma once

#include <juce_core/juce_core.h>

// Writes the control-map folder's XML files (maps and the defaults file) through WholeFileWriter:
// the file holds the whole document afterwards, or is left as it was.
class XmlFileWriter
{
public:
    // True when the file now holds the document. A write that fails, for whatever reason (a
    // folder in the file's place, a missing folder, a full disk), leaves a line in the log that
    // names the file and the reason.
    static bool write(const juce::XmlElement& document, const juce::File& file);
};
