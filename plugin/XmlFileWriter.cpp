#include "plugin/XmlFileWriter.h"

#include "presets/FileSystemNames.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace
{

juce::File freeTemporaryFor(const juce::File& file)
{
    const juce::File folder = file.getParentDirectory();
    juce::File temporary;
    do
    {
        const juce::String digits = juce::String::toHexString(juce::Random::getSystemRandom().nextInt());
        temporary = FileSystemNames::childFile(
            folder, file.getFileNameWithoutExtension() + "_temp" + digits.paddedLeft('0', 8) + file.getFileExtension());
    } while (temporary.exists());
    return temporary;
}

// The temporary file with the document in it; the reason why not otherwise.
juce::Result writeDocument(const juce::XmlElement& document, const juce::File& temporary)
{
    juce::FileOutputStream out(temporary);
    if (!out.openedOk())
        return out.getStatus();
    document.writeTo(out);
    out.flush();
    return out.getStatus();
}

// rename() replaces any file, link or FIFO in the target's place, but never a folder.
juce::Result moveOver(const juce::File& temporary, const juce::File& file)
{
    if (std::rename(temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0)
        return juce::Result::ok();
    return juce::Result::fail(std::generic_category().message(errno));
}

} // namespace

bool XmlFileWriter::write(const juce::XmlElement& document, const juce::File& file)
{
    const juce::File temporary = freeTemporaryFor(file);
    juce::Result result = writeDocument(document, temporary);
    if (result.wasOk())
        result = moveOver(temporary, file);
    if (result.wasOk())
        return true;
    temporary.deleteFile();
    juce::Logger::writeToLog("Cannot write the file (" + result.getErrorMessage() + "): " + file.getFullPathName());
    return false;
}
