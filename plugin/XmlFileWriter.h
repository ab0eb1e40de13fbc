#pragma once

#include <juce_core/juce_core.h>

// Writes the control-map folder's XML files (maps and the defaults file). The document goes to a
// temporary file beside the target, which then takes the target's place in one rename, so a
// failed write leaves whatever was there as it was. The temporary file is named here, as the
// target's own name plus "_temp" and 8 hex digits: JUCE's TemporaryFile would read a name that
// begins with '~' as a home folder and write elsewhere.
class XmlFileWriter
{
public:
    // True when the file now holds the document. A write that fails, for whatever reason (a
    // folder in the file's place, a missing folder, a full disk), leaves a line in the log that
    // names the file and the reason.
    static bool write(const juce::XmlElement& document, const juce::File& file);
};
