/*
 * Renders the XML document to text in memory, then passes the whole of it to WholeFileWriter
 * together with XmlFileReader's size limit, so writer and reader share one bound.
 */
#include "plugin/XmlFileWriter.h"

#include "plugin/XmlFileReader.h"
#include "presets/WholeFileWriter.h"

#include <string_view>

bool XmlFileWriter::write(const juce::XmlElement& document, const juce::File& file)
{
    juce::MemoryOutputStream text;
    document.writeTo(text);
    return WholeFileWriter::writeFile(file.getFullPathName().toStdString(),
                                      std::string_view(static_cast<const char*>(text.getData()), text.getDataSize()),
                                      XmlFileReader::kMaxFileSize);
}
