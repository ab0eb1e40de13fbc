#include "presets/FileDialogs.h"

#include "presets/JuceFileDialogs.h"

namespace
{

FileDialogs* installedDialogs = nullptr;

} // namespace

FileDialogs& FileDialogs::get()
{
    static JuceFileDialogs juceDialogs;
    return installedDialogs != nullptr ? *installedDialogs : juceDialogs;
}

void FileDialogs::install(FileDialogs* dialogs)
{
    installedDialogs = dialogs;
}
