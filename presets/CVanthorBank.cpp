#include "presets/CVanthorBank.h"

#include "presets/CSubBank.h"
#include "presets/CVanthorPreset.h"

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

void CVanthorBank::addImportedVan5Patch(int bankNumber, int presetNumber, const SysexDumpReader::Van5Record& record)
{
    CSubBank* subBank = subBankNamed("Bank_" + std::to_string(bankNumber));
    CVanthorPreset preset;
    preset.setName("Preset_" + std::to_string(presetNumber));
    preset.importVan5Dump(record);
    subBank->addPreset(preset.createTreePreset(), std::string(), -1, false);
}

void CVanthorBank::addImportedVsPatch(int tens, int units, const SysexDumpReader::VsRecord& record)
{
    CSubBank* subBank = subBankNamed("Bank_" + std::to_string(tens));
    CVanthorPreset preset;
    preset.importVsDump(record);
    preset.setName(std::to_string(tens) + std::to_string(units) + "-" + preset.getProgramName());
    subBank->addPreset(preset.createTreePreset(), std::string(), -1, false);
}

CBank* CVanthorBank::releaseToLibraryBank()
{
    auto* bank = new CBank(settings_);
    bank->setName(getName());
    bank->setVersion(getVersion());
    for (int s = 0; s < getNumSubBanks(); ++s)
        bank->addSubBank(getSubBank(s), std::string(), false);
    releaseSubBanks();
    return bank;
}
