#include "plugin/VanthorV.h"

#include "platform/os/SystemFolders.h"
#include "presets/PresetDatabase.h"

namespace
{

// Normalised selector of an index for a count; an empty level stores 0.
float selectorValue(int index, int count)
{
    return count > 0 ? (float)index / (float)count : 0.0f;
}

// An index at or above its count becomes 0, a negative one count - 1.
int wrapIndex(int index, int count)
{
    if (count <= 0)
        return 0;
    if (index >= count)
        return 0;
    if (index < 0)
        return count - 1;
    return index;
}

} // namespace

void VanthorV::resetCurrentProgram()
{
    resetProgramRecord(getCurrentRecord());
    getCurrentRecord().setIntAt(ProgramRecord::kControlMapIdOffset, 0);
}

void VanthorV::selectFirstPreset(int bank)
{
    bankCount = getNumBanks();
    bankIndex = bank < 0 ? 0 : bank;
    subBankCount = getNumSubBanks(bankIndex);
    subBankIndex = 0;
    presetCount = getNumPresets(bankIndex, subBankIndex);
    presetIndex = 0;
    ProgramRecord& record = getCurrentRecord();
    record.storeParameter(206, selectorValue(bankIndex, bankCount));
    record.storeParameter(207, selectorValue(subBankIndex, subBankCount));
    record.storeParameter(208, selectorValue(presetIndex, presetCount));
    record.setFloatAt(ProgramRecord::kMidiChannelOffset, 0.0f);
    loadCurrentPreset();
}

int VanthorV::loadCurrentPreset()
{
    router->queueNoteEvent(4, -1, 0);
    raiseProcessLock();
    engine.reset();
    lowerProcessLock();
    resetCurrentProgram();

    bankCount = getNumBanks();
    bankIndex = wrapIndex(bankIndex, bankCount);
    subBankCount = getNumSubBanks(bankIndex);
    subBankIndex = wrapIndex(subBankIndex, subBankCount);
    presetCount = getNumPresets(bankIndex, subBankIndex);
    presetIndex = wrapIndex(presetIndex, presetCount);

    // No preset to read: the defaults stay in place, and the engine plays them.
    ++loading;
    setProgram(curProgram);
    --loading;
    return 1;
}

int VanthorV::getNumBanks()
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr ? database->getBankCount() + 1 : 0;
}

int VanthorV::getNumSubBanks(int bank)
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr ? database->getSubBankCount(bank) : 0;
}

int VanthorV::getNumPresets(int bank, int subBank)
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr ? database->getPresetCount(bank, subBank) : -1;
}

bool VanthorV::isBankPresent(const char* name)
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr && database->findBank(name) != -1;
}

bool VanthorV::hasBank(const char* name)
{
    return isBankPresent(name);
}

bool VanthorV::bankHasSubBank(const char* /*subBankName*/, int /*bank*/)
{
    return false;
}

bool VanthorV::bankHasSubBankPreset(const char* /*presetName*/, int /*bank*/, int /*subBank*/)
{
    return false;
}

bool VanthorV::importAutoloadBank(CCPFileIO* /*openBankFile*/)
{
    return false;
}

std::string VanthorV::getAutoloadFolder()
{
    return os::SystemFolders::getUserDataFolder() + "/autoload";
}

void VanthorV::autoload()
{
}
