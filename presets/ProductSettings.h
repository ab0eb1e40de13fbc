#pragma once

#include <cstdint>
#include <string>

// The product's identity and the names of its folders and files, one object per process.
// Folder and file names are relative to the user data folder; the tree-cache path is absolute.
class ProductSettings
{
public:
    ProductSettings(const std::string& productName, const std::string& fileTag);

    void setRegistryInfo(const std::string& registryKey, const std::string& installationMessage);
    void setBankFileInfo(const std::string& extension, const std::string& dialogFilter);

    std::string getRegistryKey() const { return registryKey_; }
    std::string getProductName() const { return productName_; }
    std::string getBankFileExtension() const { return bankFileExtension_; }
    std::string getDialogFilter() const { return dialogFilter_; }
    std::string getPresetFolder() const { return presetFolder_; }
    std::string getControlMapFile() const { return controlMapFile_; }
    std::string getControlFolder() const { return controlFolder_; }
    std::string getSeparator() const { return separator_; }
    std::string getCacheFilePath() const { return cacheFilePath_; }
    std::string getSessionMarkerName() const { return sessionMarkerName_; }
    std::string getFileTag() const { return fileTag_; }

    // Four-character codes that the creator assigns after construction.
    std::uint32_t productCodeA = 0;
    std::uint32_t productCodeB = 0;
    std::uint32_t preferencesCode = 0;

private:
    std::string registryKey_;
    std::string installationMessage_;
    std::string productName_;
    std::string bankFileExtension_;
    std::string dialogFilter_;
    std::string presetFolder_;
    std::string defaultName_;
    std::string controlMapFile_;
    std::string controlFolder_;
    std::string separator_;
    std::string cacheFilePath_;
    std::string sessionMarkerName_;
    std::string fileTag_;
};
