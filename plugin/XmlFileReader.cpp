/*
 * Turns an XML file or a block of memory into a JUCE element tree, screening the bytes before the
 * parser sees them. The file overload reads the whole file within kMaxFileSize and hands its bytes
 * to the memory overload, which does the screening. Both return null for refused input.
 */
#include "plugin/XmlFileReader.h"

#include "presets/RegularFileInputStream.h"
#include "presets/Utf8Text.h"

#include <string>
#include <string_view>

namespace
{

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kDeclaration = "<?xml";
constexpr std::string_view kInstructionStart = "<?";
constexpr std::string_view kInstructionEnd = "?>";
constexpr std::string_view kDocumentType = "<!DOCTYPE";

bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// True when a processing instruction appears anywhere after the optional XML declaration, or a
// document type declaration anywhere.
bool holdsRefusedMarkup(std::string_view text)
{
    if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
        text.remove_prefix(kUtf8ByteOrderMark.size());
    while (!text.empty() && isXmlBlank(text.front()))
        text.remove_prefix(1);
    if (text.substr(0, kDeclaration.size()) == kDeclaration)
    {
        // A declaration that never closes counts as refused.
        const std::size_t end = text.find(kInstructionEnd);
        if (end == std::string_view::npos)
            return true;
        // The declaration opens with the same two characters the search below refuses, so it is
        // cut off first. With its end marker at index 19, 21 characters go.
        text.remove_prefix(end + kInstructionEnd.size());
    }
    // A plain, case-sensitive text search: a match inside a comment or CDATA section also refuses
    // the document.
    return text.find(kInstructionStart) != std::string_view::npos || text.find(kDocumentType) != std::string_view::npos;
}

} // namespace

std::unique_ptr<juce::XmlElement> XmlFileReader::parse(const juce::File& file)
{
    std::string bytes;
    if (RegularFileInputStream::readWhole(file.getFullPathName().toStdString(), kMaxFileSize, bytes)
        != RegularFileInputStream::Check::opened)
        return nullptr;
    return parse(bytes.data(), bytes.size());
}

std::unique_ptr<juce::XmlElement> XmlFileReader::parse(const void* data, std::size_t size)
{
    if (size == 0 || !Utf8Text::isValid(data, size)
        || holdsRefusedMarkup(std::string_view(static_cast<const char*>(data), size)))
        return nullptr;
    return juce::XmlDocument::parse(Utf8Text::fromBytes(data, size));
}
