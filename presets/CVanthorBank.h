#pragma once

#include "presets/CBank.h"
#include "presets/SysexDumpReader.h"

class CVanthorPreset;
class ProductSettings;

// The bank that a hardware SysEx import fills: programs are filed into sub-banks "Bank_<n>"
// as they come; the finished bank is written as a new bank folder of the library with
// CBank::writeToFolderTree.
class CVanthorBank : public CBank
{
public:
    explicit CVanthorBank(ProductSettings* settings);
    virtual ~CVanthorBank() = default;

    // Files a Van5 program as the preset "Preset_<presetNumber>" of the sub-bank
    // "Bank_<bankNumber>", creating the sub-bank when it is missing. A name the sub-bank already
    // holds gets a number appended (here and for VS programs).
    void addImportedVan5Patch(int bankNumber, int presetNumber, const SysexDumpReader::Van5Record& record);

    // Files a VS program as the preset "<tens><units>-<program name>" of the sub-bank
    // "Bank_<tens>".
    void addImportedVsPatch(int tens, int units, const SysexDumpReader::VsRecord& record);

    // A plain bank node that takes over this bank's name and sub-banks, leaving this one empty.
    // The library owns and destroys its banks as CBank, so an imported bank enters it as such.
    CBank* releaseToLibraryBank();

private:
    CSubBank* subBankNamed(const std::string& name);
    void addPreset(CSubBank& subBank, CVanthorPreset& preset, const std::string& name);

    ProductSettings* settings_;
};
