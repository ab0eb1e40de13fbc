#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// Reads the control-map folder's XML files (maps and the defaults file) so that no file can
// stall or mislead JUCE's parser: the bytes must be well-formed UTF-8, no processing instruction
// may follow the XML declaration (the parser loops for ever on one that is followed by text
// inside an element), and no document type declaration may name files for it to fetch. A file
// that passes is also safe for JUCE's own file readers.
class XmlFileReader
{
public:
    // Far above any file of the control folder: the largest map this code writes, every one of
    // the 223 parameters on a controller of its own and every number and the name at their
    // longest, is about 30 KB, and the defaults file names one map. A file this large would hold
    // more than thirty of those maps, so a larger one is no control file, however it came there.
    static constexpr std::size_t kMaxFileSize = 1024 * 1024;

    // The document's root element; nullptr when the file cannot be read or is refused or does
    // not parse. Only a regular file of at most kMaxFileSize bytes is read, as
    // RegularFileInputStream reads it: a FIFO would hold the reader for ever, and a file of
    // gigabytes would take seconds and its size in memory.
    static std::unique_ptr<juce::XmlElement> parse(const juce::File& file);

    // The same for text already in memory.
    static std::unique_ptr<juce::XmlElement> parse(const void* data, std::size_t size);
};
