/*
 * Hands out the installed answerer, else the JUCE dialogs, which the first get() builds even while
 * another answerer is installed.
 */
#include "presets/FileDialogs.h"

#include "platform/os/LastingObject.h"
#include "presets/JuceFileDialogs.h"

namespace
{

FileDialogs* installedDialogs = nullptr;

} // namespace

FileDialogs& FileDialogs::get()
{
    static const os::LastingObject<JuceFileDialogs> juceDialogs(new JuceFileDialogs());
    return installedDialogs != nullptr ? *installedDialogs : *juceDialogs;
}

void FileDialogs::install(FileDialogs* dialogs)
{
    installedDialogs = dialogs;
}
