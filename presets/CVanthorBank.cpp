/*
 * Files decoded hardware programs as tree presets, in memory only: every add passes an empty path
 * and false, so no folder is made. Each import decodes its record into a temporary CVanthorPreset
 * and gives the sub-bank a plain copy.
 */
#include "presets/CVanthorBank.h"

#include "presets/CSubBank.h"
#include "presets/CVanthorPreset.h"
#include "presets/EntryName.h"

#include <string>

CVanthorBank::CVanthorBank(ProductSettings* settings) : CBank(settings), settings_(settings)
{
}

CSubBank* CVanthorBank::subBankNamed(const std::string& name)
{
    CSubBank* subBank = getSubBank(findSubBank(name));
    if (subBank == nullptr)
    {
        subBank = new CSubBank(settings_);
        subBank->setName(name);
        addSubBank(subBank, std::string(), false);
    }
    return subBank;
}

// A dump may send one program number twice: the second preset takes the name with 0 appended,
// the next with 1, as created entries do, so no two presets of a sub-bank share a name.
void CVanthorBank::addPreset(CSubBank& subBank, CVanthorPreset& preset, const std::string& name)
{
    preset.setName(
        uniqueEntryName(name, [&subBank](const std::string& taken) { return subBank.findPreset(taken) != -1; }));
    // The sub-bank takes over the new node. The -1 is never used, since no folder path is built
    // without files.
    subBank.addPreset(preset.createTreePreset(), std::string(), -1, false);
}

void CVanthorBank::addImportedVan5Patch(int bankNumber, int presetNumber, const SysexDumpReader::Van5Record& record)
{
    CSubBank* subBank = subBankNamed("Bank_" + std::to_string(bankNumber));
    CVanthorPreset preset;
    preset.importVan5Dump(record);
    addPreset(*subBank, preset, "Preset_" + std::to_string(presetNumber));
}

void CVanthorBank::addImportedVsPatch(int tens, int units, const SysexDumpReader::VsRecord& record)
{
    CSubBank* subBank = subBankNamed("Bank_" + std::to_string(tens));
    CVanthorPreset preset;
    preset.importVsDump(record);
    // The program name exists only after importVsDump has read it. Tens 3, units 7 and the name
    // "BASS" give "37-BASS" in "Bank_3".
    addPreset(*subBank, preset, std::to_string(tens) + std::to_string(units) + "-" + preset.getProgramName());
}

// releaseSubBanks comes last because the loop still reads the sub-banks from this bank's list. The
// returned bank is the caller's.
CBank* CVanthorBank::releaseToLibraryBank()
{
    auto* bank = new CBank(settings_);
    bank->setName(getName());
    bank->setVersion(getVersion());
    bank->setFolderIndex(getFolderIndex());
    for (int s = 0; s < getNumSubBanks(); ++s)
        bank->addSubBank(getSubBank(s), std::string(), false);
    releaseSubBanks();
    return bank;
}
