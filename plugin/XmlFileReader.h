#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reads the control-map folder's XML files (maps and the defaults file) so that no file can
// stall or mislead JUCE's parser: the bytes must be well-formed UTF-8, no processing instruction
// may follow the XML declaration (the parser loops for ever on one that is followed by text
// inside an element), and no document type declaration may name files for it to fetch. A file
// that passes is also safe for JUCE's own file readers.
class XmlFileReader
{
public:
    // The document's root element; nullptr when the file cannot be read or is refused or does
    // not parse. Only a regular file is opened: a FIFO would hold the reader for ever.
    static std::unique_ptr<juce::XmlElement> parse(const juce::File& file);

    // The same for text already in memory.
    static std::unique_ptr<juce::XmlElement> parse(const void* data, std::size_t size);
};
