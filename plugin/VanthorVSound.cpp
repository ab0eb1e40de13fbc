#include "plugin/VanthorV.h"

#include "plugin/ParameterCatalogue.h"
#include "presets/PresetDatabase.h"

#include <cstdio>
#include <mutex>

namespace
{

// Normalised selector of an index for a count; an empty level stores 0.
float selectorValue(int index, int count)
{
    return count > 0 ? (float)index / (float)count : 0.0f;
}

// An index at or above its count becomes 0, a negative one count - 1; an empty level gives 0.
int wrapIndex(int index, int count)
{
    if (count <= 0 || index >= count)
        return 0;
    if (index < 0)
        return count - 1;
    return index;
}

// The words of [offset, offset + size) copied from one record into another.
void copyWords(ProgramRecord& to, const ProgramRecord& from, std::size_t offset, std::size_t size)
{
    for (std::size_t at = offset; at < offset + size; at += 4)
        to.setIntAt(at, from.getIntAt(at));
}

} // namespace

VanthorV::SoundCopy VanthorV::takeSound()
{
    SoundCopy copy;
    const std::lock_guard<PresetPathLock> program(presetPathLock);
    copy.identity = sound;
    // Generation 0: the instance has no program yet, while a start's autoload, or another
    // instance, changes the library. From the program's making on, every sound has its generation.
    if (sound.generation != 0)
        copy.record.copyFrom(getCurrentRecord());
    return copy;
}

void VanthorV::catchUpWithSound()
{
    if (!savingSound)
        adoptSound(takeSound());
}

void VanthorV::adoptSound(const SoundCopy& copy)
{
    if (copy.identity.generation == loadedGeneration)
        return;
    loadedGeneration = copy.identity.generation;
    if (copy.identity.entry.isSet())
    {
        int bank = -1;
        int subBank = -1;
        int preset = -1;
        if (locateEntry(copy.identity.entry, bank, subBank, preset))
        {
            takeEntryAt(bank, subBank, preset);
            return;
        }
        // The entry left the library after the preset was chosen: nothing is written into it, nor
        // is it made again.
        splitPresetPath(copy.record);
        copyCurrentToLoaded(copy.identity.entry);
        loadedEntryGone = true;
        return;
    }
    // A host's record names its entry by its path and the locator it carries: the instance works on
    // the entry its locator names, or on the one entry of its names; where that cannot be told, on
    // none (resolveLoadedEntry).
    splitPresetPath(copy.record);
    copyCurrentToLoaded(EntryKey());
    loadedLocator = readEntryLocator(copy.record);
    loadedEntry = resolveLoadedEntry();
}

ProgramSelection VanthorV::selectionInside(int bank, int subBank, int preset)
{
    ProgramSelection at;
    at.bankCount = getNumBanks();
    at.bank = wrapIndex(bank, at.bankCount);
    at.subBankCount = getNumSubBanks(at.bank);
    at.subBank = wrapIndex(subBank, at.subBankCount);
    at.presetCount = getNumPresets(at.bank, at.subBank);
    at.preset = wrapIndex(preset, at.presetCount);
    return at;
}

void VanthorV::writeSelection(const ProgramSelection& at)
{
    bankCount = at.bankCount;
    subBankCount = at.subBankCount;
    presetCount = at.presetCount;
    bankIndex = at.bank;
    subBankIndex = at.subBank;
    presetIndex = at.preset;
}

void VanthorV::writeSelectors(const ProgramSelection& at)
{
    ProgramRecord& record = getCurrentRecord();
    storeBoundSelector(record, 206, selectorValue(at.bank, at.bankCount));
    storeBoundSelector(record, 207, selectorValue(at.subBank, at.subBankCount));
    storeBoundSelector(record, 208, selectorValue(at.preset, at.presetCount));
}

std::uint64_t VanthorV::chooseSelection(const ProgramSelection& at, std::uint64_t* generation)
{
    const std::lock_guard<PresetPathLock> program(presetPathLock);
    writeSelection(at);
    writeSelectors(at);
    if (generation != nullptr)
        *generation = sound.generation;
    return ++selectionVersion;
}

void VanthorV::followSelection(const ProgramSelection& at, std::uint64_t generation)
{
    const std::lock_guard<PresetPathLock> program(presetPathLock);
    if (sound.generation == 0 || sound.generation != generation || selectionVersion != sound.chosenAt)
        return;
    writeSelection(at);
    writeSelectors(at);
}

std::uint64_t VanthorV::placePresetSound(ProgramRecord& incoming, const EntryLocator& locator, const EntryKey& entry,
                                         std::uint64_t chosenAt, std::uint64_t generationBefore)
{
    ParameterCatalogue::clampRecordToRange(incoming);
    const std::lock_guard<PresetPathLock> program(presetPathLock);
    if (sound.generation != generationBefore)
        return 0;
    ProgramRecord& record = getCurrentRecord();
    copyWords(incoming, record, ProgramRecord::kBankSelectorOffset,
              ProgramRecord::kPresetPathOffset - ProgramRecord::kBankSelectorOffset);
    storeEntryLocator(incoming, locator);
    record.copyFrom(incoming);
    sound = {sound.generation + 1, entry, chosenAt};
    return sound.generation;
}

void VanthorV::placeHostRecord(ProgramRecord& incoming)
{
    ParameterCatalogue::clampRecordToRange(incoming);
    const std::lock_guard<PresetPathLock> program(presetPathLock);
    getCurrentRecord().copyFrom(incoming);
    sound = {sound.generation + 1, EntryKey(), ++selectionVersion};
}

std::uint64_t VanthorV::placeDefaults(ProgramRecord& incoming, std::uint64_t chosenAt, std::uint64_t generationBefore)
{
    ParameterCatalogue::clampRecordToRange(incoming);
    const std::lock_guard<PresetPathLock> program(presetPathLock);
    if (sound.generation != generationBefore)
        return 0;
    keepEntryOfRecord(incoming);
    getCurrentRecord().copyFrom(incoming);
    sound = {sound.generation + 1, sound.entry, chosenAt};
    return sound.generation;
}

void VanthorV::editSound(ProgramRecord& incoming)
{
    ParameterCatalogue::clampRecordToRange(incoming);
    const std::lock_guard<PresetPathLock> program(presetPathLock);
    keepEntryOfRecord(incoming);
    getCurrentRecord().copyFrom(incoming);
}

void VanthorV::keepEntryOfRecord(ProgramRecord& incoming)
{
    const ProgramRecord& record = getCurrentRecord();
    copyWords(incoming, record, EntryLocator::kOffset, EntryLocator::kSize);
    copyWords(incoming, record, ProgramRecord::kBankSelectorOffset,
              ProgramRecord::kPresetPathOffset - ProgramRecord::kBankSelectorOffset);
    // The path's text; the bytes after its terminator stay the incoming record's.
    char path[ProgramRecord::kPresetPathSize] {};
    readRecordText(record, ProgramRecord::kPresetPathOffset, ProgramRecord::kPresetPathSize, path, sizeof path);
    writeRecordText(incoming, ProgramRecord::kPresetPathOffset, ProgramRecord::kPresetPathSize, path);
}

void VanthorV::writeCurrentPath(ProgramRecord& record) const
{
    char path[ProgramRecord::kPresetPathSize + 3 * kNameSize] {};
    std::snprintf(path, sizeof(path), "%s/%s/%s", bankName, subBankName, presetName);
    writeRecordText(record, ProgramRecord::kPresetPathOffset, ProgramRecord::kPresetPathSize, path);
}

void VanthorV::settleSavedSound(const SoundCopy& saved, const EntryKey& entry, int bank, int subBank, int preset,
                                bool written)
{
    const ProgramSelection at = selectionInside(bank, subBank, preset);
    PresetDatabase* database = getPresetDatabase();
    const std::optional<EntryLocator> locator = database != nullptr ? database->locatorOf(entry) : std::nullopt;

    const std::lock_guard<PresetPathLock> program(presetPathLock);
    // A preset MIDI put in place while the save ran keeps the record: it is the sound now.
    if (sound.generation != saved.identity.generation)
        return;
    if (selectionVersion == sound.chosenAt)
    {
        writeSelection(at);
        writeSelectors(at);
    }
    if (!written)
        return;
    ProgramRecord& record = getCurrentRecord();
    writeCurrentPath(record);
    storeEntryLocator(record, locator.value_or(EntryLocator()));
    if (!(entry == sound.entry))
        sound = {sound.generation + 1, entry, sound.chosenAt};
    loadedGeneration = sound.generation;
}
