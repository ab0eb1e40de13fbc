/*
 * Gathers the names and paths a product works with: the constructor sets the folder and file
 * names, and the two setters take the registry and bank file texts.
 */
#include "presets/ProductSettings.h"

#include "platform/os/SystemFolders.h"

namespace
{

// The tree cache lives in the temporary folder; without a usable temporary folder there is no cache.
std::string cachePathIn(const std::string& tempFolder)
{
    // "/tmp" gives "/tmp/ambt.dat"; an empty folder gives an empty path instead of a file at the
    // root.
    return tempFolder.empty() ? std::string() : tempFolder + "/ambt.dat";
}

} // namespace

// The temporary folder is asked for here, and neither setter below works the cache path out again.
ProductSettings::ProductSettings(const std::string& productName, const std::string& fileTag)
    : productName_(productName),
      presetFolder_("save"),
      defaultName_("defaut"),
      controlMapFile_("save/controlMidi"),
      controlFolder_("control"),
      separator_("/"),
      cacheFilePath_(cachePathIn(os::SystemFolders::getTempFolder())),
      sessionMarkerName_("session.dat"),
      fileTag_(fileTag)
{
}

void ProductSettings::setRegistryInfo(const std::string& registryKey, const std::string& installationMessage)
{
    registryKey_ = registryKey;
    installationMessage_ = installationMessage;
}

void ProductSettings::setBankFileInfo(const std::string& extension, const std::string& dialogFilter)
{
    bankFileExtension_ = extension;
    dialogFilter_ = dialogFilter;
}
