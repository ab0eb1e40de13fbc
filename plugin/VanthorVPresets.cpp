#include "plugin/VanthorV.h"

#include "plugin/VanthorEditorInterface.h"
#include "plugin/BankAutoLoader.h"
#include "platform/os/SystemFolders.h"
#include "plugin/ParameterCatalogue.h"
#include "presets/CBank.h"
#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/CSubBank.h"
#include "presets/EntryName.h"
#include "presets/FileDialogs.h"
#include "presets/FolderChange.h"
#include "presets/FolderTree.h"
#include "presets/FileSystemNames.h"
#include "presets/PresetDatabase.h"
#include "presets/PresetFileImage.h"
#include "presets/ProcessLockScope.h"
#include "presets/SysexImporter.h"
#include "presets/PresetParameterFile.h"
#include "presets/ProductSettings.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

namespace
{

// The entry of the name among count entries: the one at current when that one has the name, so
// that of several entries of one name the selected one stays selected; else the first of that
// name; -1 when no entry has the name.
template <typename NameAt>
int findIndexByName(int current, int count, const char* name, NameAt nameAt)
{
    if (current >= 0 && current < count && nameAt(current) == name)
        return current;
    for (int i = 0; i < count; ++i)
        if (nameAt(i) == name)
            return i;
    return -1;
}

constexpr const char* kChangeRefusedTitle = "The library was not changed";
constexpr const char* kLibraryBusyRefusal =
    "Another program kept the preset library busy, so nothing was written. Please try again in a moment.";
constexpr const char* kLibraryBusyImportRefusal =
    "Another program kept the preset library busy, so nothing was imported. Please try again in a moment.";
constexpr const char* kEntryGoneRefusal = "Another program changed the preset library meanwhile, and the entry you "
                                          "chose is no longer in it, so nothing was written.";
constexpr const char* kLoadedEntryUnknownRefusal =
    "The preset this sound was loaded from can no longer be told apart in the preset library: it was deleted, "
    "renamed or moved, or other presets now bear its names. Nothing was written. Choose the preset again, or use "
    "Save As.";
constexpr const char* kFactoryBankRefusal = "This preset belongs to a factory bank, and factory banks are never "
                                            "written, so nothing was written. Use Save As to keep the sound in a "
                                            "bank of your own.";
constexpr const char* kUnreadPresetTitle = "The preset could not be read";
constexpr const char* kUnreadableFileRefusal = "The file of this preset is there but cannot be read, and a file that "
                                               "cannot be read is never written over, so nothing was written. Use "
                                               "Save As to keep the sound in another preset.";
constexpr const char* kLastPresetRefusal = "The preset is now the last one of its sub-bank, and the last preset of a "
                                           "sub-bank is never deleted, so nothing was deleted.";
constexpr const char* kLastSubBankRefusal = "The sub-bank is now the last one of its bank, and the last sub-bank of a "
                                            "bank is never deleted, so nothing was deleted.";
constexpr const char* kLastBankRefusal = "The bank is now the last writable bank of the library, and the last "
                                         "writable bank is never deleted, so nothing was deleted.";

// Nothing when a change may go on under the hold: the library is held and caught up with what
// other processes changed. Otherwise why the change is refused.
const char* libraryChangeRefusal(PresetDatabase::Hold& hold)
{
    if (!hold.isHeld())
        return kLibraryBusyRefusal;
    return hold.catchUp() ? nullptr : kEntryGoneRefusal;
}

// The same for a change of the keyed entry, which must be in the library and in its folders on
// disk: bank, subBank and preset are told where it is now.
const char* entryChangeRefusal(PresetDatabase::Hold& hold, PresetDatabase& database, const EntryKey& key, int& bank,
                               int& subBank, int& preset)
{
    if (const char* refusal = libraryChangeRefusal(hold))
        return refusal;
    return database.locate(key, bank, subBank, preset) && database.confirmOnDisk(key) ? nullptr : kEntryGoneRefusal;
}

void copyName(char* destination, const std::string& name)
{
    const std::size_t length = std::min(name.size(), (std::size_t)VanthorV::kNameSize - 1);
    std::memcpy(destination, name.data(), length);
    destination[length] = 0;
}

// Deletes what a save made, keyed down to the level it made, wherever the renames since have
// moved it.
void takeBack(PresetDatabase& database, const EntryKey& made)
{
    int bank = -1;
    int subBank = -1;
    int preset = -1;
    if (!made.isSet() || !database.locate(made, bank, subBank, preset))
        return;
    if (made.preset != 0)
        database.deletePreset(bank, subBank, preset);
    else if (made.subBank != 0)
        database.deleteSubBank(bank, subBank);
    else
        database.deleteBank(bank);
}

// Where a save makes a new entry.
enum class NewLevel
{
    bank,
    subBank,
    preset,
};

// Makes a new bank, a new sub-bank of bank or a new preset of (bank, subBank), holding sound; b, s
// and p are the names asked for the levels made and get the names taken, which are unique among
// their siblings. Answers the create's result; on 0, preset is keyed to the preset made and made
// to the new entry, down to its level.
int makeEntry(PresetDatabase& database, NewLevel level, int bank, int subBank, std::string& b, std::string& s,
              std::string& p, const CPreset& sound, EntryKey& preset, EntryKey& made)
{
    const int result = level == NewLevel::bank      ? database.createBank(b, s, p, &sound)
                       : level == NewLevel::subBank ? database.createSubBank(s, p, bank, &sound)
                                                    : database.createPreset(p, bank, subBank, &sound);
    if (result != 0)
        return result;
    if (level == NewLevel::bank)
        bank = database.findBank(b);
    const CBank* bankNode = database.getBank(bank);
    if (level != NewLevel::preset)
        subBank = bankNode->findSubBank(s);
    preset = database.keyAt(bank, subBank, bankNode->getSubBank(subBank)->findPreset(p));
    made = preset;
    if (level == NewLevel::bank)
        made.subBank = 0;
    if (level != NewLevel::preset)
        made.preset = 0;
    return 0;
}

// The key of the real entry behind an entry chosen through "All".
EntryKey realEntry(EntryKey key)
{
    key.viaAll = false;
    return key;
}

} // namespace

VanthorV::LibraryLock::LibraryLock(VanthorV& owner) : owner(owner), lock(PresetDatabase::getLock())
{
    ++owner.libraryLockDepth;
}

VanthorV::LibraryLock::~LibraryLock()
{
    // The outermost hold takes what it has to tell while it still holds the lock: a hold of
    // another thread that comes between the unlock and the telling finds nothing to tell.
    const bool outermost = --owner.libraryLockDepth == 0;
    const bool tell = outermost && std::exchange(owner.programToTell, false);
    const char* refusal = outermost ? std::exchange(owner.refusalToTell, nullptr) : nullptr;
    lock.unlock();
    if (tell)
    {
        owner.reportParametersToHost();
        owner.updateDisplay();
    }
    if (refusal != nullptr)
        FileDialogs::get().showWarning(kChangeRefusedTitle, refusal);
}

// The caller holds the library's lock.
int VanthorV::refuseChange(const char* refusal)
{
    refusalToTell = refusal;
    return kChangeRefused;
}

void VanthorV::selectFirstPreset(int bank)
{
    const LibraryLock lock(*this);
    chooseSelection(selectionInside(bank < 0 ? 0 : bank, 0, 0));
    getCurrentRecord().setFloatAt(ProgramRecord::kMidiChannelOffset, 0.0f);
    loadCurrentPreset();
}

// The whole load runs with the process lock raised: the audio thread renders silence meanwhile
// and never meets a half-reset engine. The preset's file is read into a copy of the program,
// which takes the record in one step.
int VanthorV::loadCurrentPreset()
{
    const ProcessLockScope processLock(*this);
    const LibraryLock lock(*this);
    router->queueNoteEvent(4, -1, 0);
    engine.reset();

    const ProgramSelection at = selectionInside(bankIndex, subBankIndex, presetIndex);
    std::uint64_t generationBefore = 0;
    const std::uint64_t chosenAt = chooseSelection(at, &generationBefore);
    const int result = loadPresetFile(at, chosenAt, generationBefore);
    presetModified = false;
    return result;
}

// The preset at the selection read once: its file, its entry and its names all come from the same
// positions, whatever MIDI moves meanwhile. A preset whose file does not open gives the defaults of
// a new program, which are then its sound as those of an empty file are: the toolbar and the host's
// project name it, and a save writes it there. Only where the selection holds no preset (an empty
// library or sub-bank) do the defaults stay the sound of the entry the instance works on.
int VanthorV::loadPresetFile(const ProgramSelection& at, std::uint64_t chosenAt, std::uint64_t generationBefore)
{
    PresetDatabase* database = getPresetDatabase();
    CPreset* presetNode = nullptr;
    std::unique_ptr<CCPFileIO> file(
        database != nullptr ? openPresetFile(*database, at.bank, at.subBank, at.preset, presetNode) : nullptr);
    ProgramRecord incoming;
    copyCurrentRecord(incoming);
    initPresetData(&incoming);
    const EntryKey entry = entryAt(at.bank, at.subBank, at.preset);
    if (entry.preset == 0)
    {
        // The engine was reset: the defaults are applied, so that what plays is what the record
        // says.
        catchUpWithSound();
        if (const std::uint64_t generation = placeDefaults(incoming, chosenAt, generationBefore))
            loadedGeneration = generation;
        applyProgram(curProgram);
        programToTell = true;
        return 1;
    }

    takeEntryAt(at.bank, at.subBank, at.preset);
    setMidiChannel(0);
    incoming.setFloatAt(ProgramRecord::kMidiChannelOffset, 0.0f);
    writeCurrentPath(incoming);
    if (file != nullptr)
    {
        if (presetNode != nullptr)
            presetNode->clearAttributes();
        PresetParameterFile::read(*file, incoming, presetNode);
        file->close();
    }
    const std::optional<EntryLocator> locator = database->locatorOf(entry);
    // A preset MIDI put in place while the file was read stays: it came after this load.
    if (const std::uint64_t generation =
            placePresetSound(incoming, locator.value_or(EntryLocator()), entry, chosenAt, generationBefore))
    {
        loadedGeneration = generation;
        if (file == nullptr)
            noteUnreadPreset();
    }
    applyProgram(curProgram);
    programToTell = true;
    return file != nullptr ? 0 : 1;
}

void VanthorV::noteUnreadPreset()
{
    unreadPreset = std::string("The file of the preset \"") + bankName + " / " + subBankName + " / " + presetName
                   + "\" could not be read, so the default sound plays in its place.";
    unreadGeneration = loadedGeneration;
    unreadToTell = true;
}

void VanthorV::tellUnreadPreset()
{
    if (!unreadToTell.load())
        return;
    std::string notice;
    {
        const LibraryLock lock(*this);
        unreadToTell = false;
        notice = std::exchange(unreadPreset, {});
        // Another sound has taken the program since: the defaults no longer play.
        const std::lock_guard<PresetPathLock> program(presetPathLock);
        if (sound.generation != unreadGeneration)
            notice.clear();
    }
    if (!notice.empty())
        FileDialogs::get().showWarning(kUnreadPresetTitle, notice);
}

CCPFileIO* VanthorV::openPresetFile(PresetDatabase& database, int bank, int subBank, int preset, CPreset*& presetNode)
{
    CBank* bankNode = database.getBank(bank);
    CSubBank* subBankNode = bankNode != nullptr ? bankNode->getSubBank(subBank) : nullptr;
    presetNode = subBankNode != nullptr ? subBankNode->getPreset(preset) : nullptr;
    if (bank == database.getNumBanks() && presetNode != nullptr)
        return database.openParametersForRead(presetNode->getRealBank(), presetNode->getRealSubBank(),
                                              presetNode->getRealPreset());
    return database.openParametersForRead(bank, subBank, preset);
}

void VanthorV::applyLoadedRecord()
{
    setProgram(curProgram);
}

void VanthorV::reportParametersToHost()
{
    for (int index = 0; index < kNumParams; ++index)
        callHost(vst::audioMasterAutomate, index, 0, nullptr, storedValue(index));
}

// The editor hears of a preset that the audio thread put in place for a MIDI program change or
// bank select, as it does of any load: the current names, the preset's attributes read from its
// file, every parameter shown and the preset names refreshed.
void VanthorV::announceMidiPreset()
{
    PresetDatabase* database = getPresetDatabase();
    if (database != nullptr)
    {
        // The loaded entry becomes the one whose sound is in place, and the selection follows it:
        // the library may have changed since the audio thread chose the preset.
        const LibraryLock lock(*this);
        followLoadedEntry();
        if (announcedUnread.exchange(false))
            noteUnreadPreset();
        int bank = -1;
        int subBank = -1;
        int preset = -1;
        CPreset* presetNode = nullptr;
        if (announcedWithFile.load() && locateEntry(loadedEntry, bank, subBank, preset))
        {
            std::unique_ptr<CCPFileIO> file(openPresetFile(*database, bank, subBank, preset, presetNode));
            if (file != nullptr && presetNode != nullptr)
            {
                presetNode->clearAttributes();
                PresetFileImage values;
                PresetParameterFile::read(*file, values, presetNode);
            }
        }
    }
    for (int index = 0; index < kFirstMatrixLine; ++index)
        echoToEditor(index, getParameter(index));
    VanthorEditorInterface* vanthorEditor = getVanthorEditor();
    for (int index = kFirstMatrixLine; index <= kLastMatrixLine; ++index)
        if (vanthorEditor != nullptr)
            vanthorEditor->setIntParameter(index, getIntParameter(index));
    if (vanthorEditor != nullptr)
        vanthorEditor->refreshPresetDisplay();
}

EntryKey VanthorV::entryAt(int bank, int subBank, int preset)
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr ? database->keyAt(bank, subBank, preset) : EntryKey();
}

bool VanthorV::locateEntry(const EntryKey& key, int& bank, int& subBank, int& preset)
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr && key.isSet() && database->locate(key, bank, subBank, preset);
}

void VanthorV::selectEntry(const EntryKey& preset)
{
    const LibraryLock lock(*this);
    int bank = -1;
    int subBank = -1;
    int index = -1;
    if (locateEntry(preset, bank, subBank, index))
        selectPresetAt(bank, subBank, index, true);
}

void VanthorV::selectPresetAt(int bank, int subBank, int preset, bool load)
{
    const ProcessLockScope processLock(*this);
    const LibraryLock lock(*this);
    chooseSelection(selectionInside(bank, subBank, preset));
    if (load)
        loadCurrentPreset();
}

void VanthorV::selectPreset(int preset)
{
    {
        const LibraryLock lock(*this);
        chooseSelection(selectionInside(bankIndex, subBankIndex, preset));
        loadCurrentPreset();
    }
    adaptLoadedProgram();
}

void VanthorV::selectSubBank(int subBank)
{
    {
        const LibraryLock lock(*this);
        chooseSelection(selectionInside(bankIndex, subBank, presetIndex));
        loadCurrentPreset();
    }
    adaptLoadedProgram();
}

void VanthorV::selectBank(int bank)
{
    {
        const LibraryLock lock(*this);
        chooseSelection(selectionInside(bank, subBankIndex, presetIndex));
        loadCurrentPreset();
    }
    adaptLoadedProgram();
}

// A preset loaded by index is adapted to the editor's mode when the preference asks for it; the
// adaptation is part of the load, so the preset does not show as modified.
void VanthorV::adaptLoadedProgram()
{
    adaptProgram();
    presetModified = false;
}

void VanthorV::copyCurrentToLoaded(const EntryKey& entry)
{
    loadedEntryGone = false;
    loadedLocator.reset();
    loadedEntry = entry;
    std::memcpy(loadedBankName, bankName, kNameSize);
    std::memcpy(loadedSubBankName, subBankName, kNameSize);
    std::memcpy(loadedPresetName, presetName, kNameSize);
}

void VanthorV::takeEntryAt(int bank, int subBank, int preset)
{
    const EntryKey entry = entryAt(bank, subBank, preset);
    if (entry.preset == 0)
        return;
    copyName(bankName, getBankNameAt(bank));
    copyName(subBankName, getSubBankNameAt(bank, subBank));
    copyName(presetName, getPresetNameAt(bank, subBank, preset));
    copyCurrentToLoaded(entry);
}

void VanthorV::copyLoadedToCurrent()
{
    std::memcpy(bankName, loadedBankName, kNameSize);
    std::memcpy(subBankName, loadedSubBankName, kNameSize);
    std::memcpy(presetName, loadedPresetName, kNameSize);
}

int VanthorV::saveCurrentPreset()
{
    return saveSound(SaveKind::loaded, {});
}

int VanthorV::saveToPreset(const EntryKey& preset)
{
    return saveSound(SaveKind::chosen, preset);
}

int VanthorV::saveAsNewPreset(const EntryKey& subBank)
{
    return saveSound(SaveKind::newPreset, subBank);
}

int VanthorV::saveAsNewSubBank(const EntryKey& bank)
{
    return saveSound(SaveKind::newSubBank, bank);
}

int VanthorV::saveAsNewBank()
{
    return saveSound(SaveKind::newBank, {});
}

bool VanthorV::makeLoadedEntry(PresetDatabase& database, const CPreset& sound, EntryKey& made)
{
    // The deepest level the library holds under the loaded names, the current one first.
    const int bank = findIndexByName(bankIndex, database.getNumBanks(), loadedBankName,
                                     [&](int i) { return database.getBankName(i); });
    const int subBank = bank < 0 ? -1
                                 : findIndexByName(bank == bankIndex ? subBankIndex.load() : 0,
                                                   database.getNumSubBanks(bank), loadedSubBankName,
                                                   [&](int i) { return database.getSubBankName(bank, i); });
    // "All" only lists what the real banks hold: nothing is made in it, nor a bank of its name.
    if (bank < 0 && std::strcmp(loadedBankName, PresetDatabase::kAllBankName) == 0)
        return false;
    std::string b = loadedBankName;
    std::string s = loadedSubBankName;
    std::string p = loadedPresetName;
    const NewLevel level = bank < 0 ? NewLevel::bank : subBank < 0 ? NewLevel::subBank : NewLevel::preset;
    if (makeEntry(database, level, bank, subBank, b, s, p, sound, loadedEntry, made) != 0)
        return false;
    copyName(loadedBankName, b);
    copyName(loadedSubBankName, s);
    copyName(loadedPresetName, p);
    copyLoadedToCurrent();
    return true;
}

// The whole save runs under one hold of the library, after the library has been read again where
// another process changed it: the entries it works on are found by their keys, so the sound goes
// into the entry the user chose or nowhere. The sound is taken once, whole, with the entry it
// belongs to: a preset MIDI put in place before becomes the loaded one first, and one MIDI puts in
// place while the save runs is the program's sound afterwards.
int VanthorV::saveSound(SaveKind kind, const EntryKey& chosen)
{
    PresetDatabase* database = getPresetDatabase();
    if (database == nullptr)
        return 1;
    const LibraryLock lock(*this);
    PresetDatabase::Hold hold(*database);
    if (const char* refusal = libraryChangeRefusal(hold))
        return refuseChange(refusal);
    const SoundCopy saved = takeSound();
    adoptSound(saved);
    const juce::ScopedValueSetter<bool> holding(savingSound, true);

    // Names may come from the editor or a host chunk: only valid entry names reach the library.
    char* const names[] = {bankName, subBankName, presetName, loadedBankName, loadedSubBankName,
                           loadedPresetName};
    for (char* name : names)
        copyName(name, makeEntryName(name));

    // A save that cannot make an entry, or write the preset into the entry it made, takes that
    // entry out of the library again and leaves the selection as it was.
    const std::string namesBefore[] = {bankName, subBankName, presetName, loadedBankName, loadedSubBankName,
                                       loadedPresetName};
    const EntryKey loadedBefore = loadedEntry;
    EntryKey made;
    // An entry the save makes enters the library already holding the saved sound, so that no step
    // of the save leaves it listed with another.
    CPreset sound;
    PresetParameterFile::addEntries(saved.record, sound);
    const auto fail = [&] {
        takeBack(*database, made);
        for (std::size_t i = 0; i < std::size(names); ++i)
            copyName(names[i], namesBefore[i]);
        loadedEntry = loadedBefore;
        followLoadedEntry();
        return 1;
    };

    // The preset the sound goes into; a new entry is made in the entry chosen.
    EntryKey target = chosen;
    int bank = -1;
    int subBank = -1;
    int preset = -1;
    if (kind == SaveKind::loaded)
    {
        // An entry the save works on that another process took out of the library is not made again;
        // a loaded entry that cannot be found is refused below.
        if (loadedEntryGone)
            return refuseChange(kEntryGoneRefusal);
        if (!loadedEntry.isSet())
        {
            // A host project's entry: the one its locator names, or the one entry of its names;
            // an entry of names that none bears is made, but a save never guesses between several.
            int matches = 0;
            loadedEntry = resolveLoadedEntry(&matches);
            if (!loadedEntry.isSet() && (loadedLocator || matches > 1))
                return refuseChange(kLoadedEntryUnknownRefusal);
            if (!loadedEntry.isSet() && !makeLoadedEntry(*database, sound, made))
                return fail();
        }
        target = loadedEntry;
    }
    else if (kind != SaveKind::chosen)
    {
        if (kind != SaveKind::newBank
            && !(database->locate(chosen, bank, subBank, preset) && database->confirmOnDisk(chosen)))
            return refuseChange(kEntryGoneRefusal);
        std::string b;
        std::string s;
        std::string p;
        const NewLevel level = kind == SaveKind::newBank      ? NewLevel::bank
                               : kind == SaveKind::newSubBank ? NewLevel::subBank
                                                              : NewLevel::preset;
        const int result = makeEntry(*database, level, bank, subBank, b, s, p, sound, target, made);
        if (result == PresetDatabase::kGone)
            return refuseChange(kEntryGoneRefusal);
        if (result != 0)
            return fail();
    }
    // Nothing is written into an entry whose folders on disk no longer hold it.
    if (!database->locate(target, bank, subBank, preset) || !database->confirmOnDisk(target))
    {
        if (made.isSet())
            fail();
        return refuseChange(kEntryGoneRefusal);
    }
    // A factory preset keeps its sound, however it was reached, through "All" too.
    const EntryKey real = realEntry(target);
    if (int realBank = -1, realSubBank = -1, realPreset = -1;
        !database->locate(real, realBank, realSubBank, realPreset) || !database->isBankWritable(realBank))
    {
        if (made.isSet())
            fail();
        return refuseChange(kFactoryBankRefusal);
    }
    else if (!database->canReplaceParameters(realBank, realSubBank, realPreset))
    {
        // No entry takes a name either: the toolbar shows the preset's own names again.
        if (made.isSet())
            fail();
        copyLoadedToCurrent();
        return refuseChange(kUnreadableFileRefusal);
    }
    if (kind != SaveKind::loaded)
    {
        // The chosen or new preset is the current one under its own names.
        copyName(bankName, getBankNameAt(bank));
        copyName(subBankName, getSubBankNameAt(bank, subBank));
        copyName(presetName, getPresetNameAt(bank, subBank, preset));
    }

    // Each level takes its current name (an entry of "All" keeps its bank's); a name a sibling
    // holds already becomes unique. A name file that could not be written fails the save.
    bool named = true;
    bool renamed = false;
    bool gone = false;
    const auto rename = [&](char* current, const EntryKey& level, auto renameAt) {
        int b = -1;
        int s = -1;
        int p = -1;
        database->locate(level, b, s, p);
        std::string name = current;
        std::string old;
        const int result = renameAt(name, old, b, s, p);
        named = named && result == 0;
        renamed = renamed || (result == 0 && name != old);
        gone = gone || result == PresetDatabase::kGone;
        copyName(current, name);
    };
    if (!target.viaAll)
        rename(bankName, EntryKey {real.bank}, [&](std::string& name, std::string& old, int b, int, int) {
            old = database->getBankName(b);
            return database->renameBank(name, b);
        });
    rename(subBankName, EntryKey {real.bank, real.subBank}, [&](std::string& name, std::string& old, int b, int s, int) {
        old = database->getSubBankName(b, s);
        return database->renameSubBank(name, b, s);
    });
    rename(presetName, real, [&](std::string& name, std::string& old, int b, int s, int p) {
        old = database->getPresetName(b, s, p);
        return database->renamePreset(name, b, s, p);
    });
    // The renames sorted the lists: the target is found again.
    database->locate(target, bank, subBank, preset);
    const EntryKey saving = entryAt(bank, subBank, preset);
    copyCurrentToLoaded(saving);
    const auto settle = [&](bool written) { settleSavedSound(saved, saving, bank, subBank, preset, written); };
    // A rename that failed saves no sound under the old name: the user asked for the new one.
    if (gone)
    {
        if (made.isSet())
            fail();
        else
            settle(false);
        return refuseChange(kEntryGoneRefusal);
    }
    if (!named)
    {
        if (made.isSet())
            return fail();
        settle(false);
        return kNameNotChanged;
    }

    // A preset whose names changed but whose sound cannot be written keeps its old sound under the
    // new names, and the answer says so.
    const int notWritten = renamed ? kRenamedSoundNotSaved : 1;
    int realBank = -1;
    int realSubBank = -1;
    int realPreset = -1;
    database->locate(real, realBank, realSubBank, realPreset);
    std::unique_ptr<CCPFileIO> file(database->openParametersForWrite(realBank, realSubBank, realPreset));
    const std::string headerBank = target.viaAll ? database->getBankName(realBank) : std::string(bankName);
    const CBank* bankNode = database->getBank(realBank);
    const CPreset* presetNode = bankNode->getSubBank(realSubBank)->getPreset(realPreset);
    if (file == nullptr
        || PresetParameterFile::write(*file, headerBank, subBankName, presetName, presetNode, saved.record) != 0)
    {
        if (made.isSet())
            return fail();
        settle(false);
        return notWritten;
    }

    settle(true);
    database->rebuildAllBank();
    presetLoader.request();
    presetModified = false;
    return 0;
}

void VanthorV::deletePreset(const EntryKey& preset, DeleteRule rule)
{
    PresetDatabase* database = getPresetDatabase();
    if (database == nullptr)
        return;
    const LibraryLock lock(*this);
    PresetDatabase::Hold hold(*database);
    int bank = -1;
    int subBank = -1;
    int index = -1;
    if (const char* refusal = entryChangeRefusal(hold, *database, realEntry(preset), bank, subBank, index))
        refuseChange(refusal);
    else if (rule == DeleteRule::neverTheLast && database->getNumPresets(bank, subBank) <= 1)
        refuseChange(kLastPresetRefusal);
    else
    {
        const bool current = preset.preset == entryAt(bankIndex, subBankIndex, presetIndex).preset;
        if (database->deletePreset(bank, subBank, index) == PresetDatabase::kGone)
            refuseChange(kEntryGoneRefusal);
        else if (current)
            selectPreset(0);
    }
}

void VanthorV::deleteSubBank(const EntryKey& subBank, DeleteRule rule)
{
    PresetDatabase* database = getPresetDatabase();
    if (database == nullptr)
        return;
    const LibraryLock lock(*this);
    PresetDatabase::Hold hold(*database);
    int bank = -1;
    int index = -1;
    int preset = -1;
    if (const char* refusal = entryChangeRefusal(hold, *database, subBank, bank, index, preset))
        refuseChange(refusal);
    else if (rule == DeleteRule::neverTheLast && database->getNumSubBanks(bank) <= 1)
        refuseChange(kLastSubBankRefusal);
    else
    {
        const bool current = subBank.subBank == entryAt(bankIndex, subBankIndex).subBank;
        if (database->deleteSubBank(bank, index) == PresetDatabase::kGone)
            refuseChange(kEntryGoneRefusal);
        else if (current)
        {
            chooseSelection(selectionInside(bankIndex, 0, 0));
            selectSubBank(0);
            selectPreset(presetIndex);
        }
    }
}

void VanthorV::deleteBank(const EntryKey& bank, DeleteRule rule)
{
    PresetDatabase* database = getPresetDatabase();
    if (database == nullptr)
        return;
    const LibraryLock lock(*this);
    PresetDatabase::Hold hold(*database);
    int index = -1;
    int subBank = -1;
    int preset = -1;
    // The writable banks of the library as read under the hold.
    const auto writableBanks = [database] {
        int writable = 0;
        for (int b = 0; b < database->getNumBanks(); ++b)
            writable += database->isBankWritable(b) ? 1 : 0;
        return writable;
    };
    if (const char* refusal = entryChangeRefusal(hold, *database, bank, index, subBank, preset))
        refuseChange(refusal);
    else if (rule == DeleteRule::neverTheLast && writableBanks() < 2)
        refuseChange(kLastBankRefusal);
    else
    {
        const bool current = bank.bank == entryAt(bankIndex).bank;
        if (database->deleteBank(index) == PresetDatabase::kGone)
            refuseChange(kEntryGoneRefusal);
        else if (current)
            selectPresetAt(0, 0, 0, true);
    }
}

int VanthorV::exportPart(CCPFileIO* file, int type)
{
    if (file == nullptr)
        return 1;
    const LibraryLock lock(*this);
    // "All" has no folder of its own: an export from it takes the bank, sub-bank or preset where
    // the current preset lies.
    int folderBank = bankIndex;
    int folderSubBank = subBankIndex;
    int folderPreset = presetIndex;
    PresetDatabase* database = getPresetDatabase();
    if (database != nullptr && bankIndex == database->getNumBanks())
    {
        CBank* all = database->getBank(bankIndex);
        CSubBank* subBankNode = all != nullptr ? all->getSubBank(subBankIndex) : nullptr;
        const CPreset* presetNode = subBankNode != nullptr ? subBankNode->getPreset(presetIndex) : nullptr;
        if (presetNode == nullptr)
            return 1;
        folderBank = presetNode->getRealBank();
        folderSubBank = presetNode->getRealSubBank();
        folderPreset = presetNode->getRealPreset();
    }
    // The folders of the entries at those positions.
    const CBank* bankNode =
        database != nullptr && folderBank < database->getNumBanks() ? database->getBank(folderBank) : nullptr;
    const CSubBank* subBankNode = bankNode != nullptr ? bankNode->getSubBank(folderSubBank) : nullptr;
    const CPreset* presetNode = subBankNode != nullptr ? subBankNode->getPreset(folderPreset) : nullptr;
    if (bankNode == nullptr || (type != CBank::kExportBank && subBankNode == nullptr)
        || (type == CBank::kExportPreset && presetNode == nullptr))
        return 1;
    ProductSettings* settings = getProductSettings();
    CBank bank(settings);
    const int result = bank.exportFromFolderTree(
        file, type, settings->getPresetFolder(), bankNode->getFolderIndex(),
        type == CBank::kExportBank ? -1 : subBankNode->getFolderNumber(),
        type == CBank::kExportPreset ? presetNode->getFolderNumber() : -1);
    return result != 0 ? 1 : 0;
}

int VanthorV::exportBank(CCPFileIO* file)
{
    return exportPart(file, CBank::kExportBank);
}

int VanthorV::exportSubBank(CCPFileIO* file)
{
    return exportPart(file, CBank::kExportSubBank);
}

int VanthorV::exportPreset(CCPFileIO* file)
{
    return exportPart(file, CBank::kExportPreset);
}

int VanthorV::importBankFile(CCPFileIO* file)
{
    std::string bankName;
    const int result = storeBankFile(file, {}, bankName, PresetDatabase::kChangeWaitMs);
    if (result == kBankFileCorrupted)
    {
        tellBankFileCorrupted();
        return kBankFileRefused;
    }
    if (result == kBankFileRefused)
        FileDialogs::get().showWarning("Import failed", "The file could not be read whole as a bank file: it is "
                                                        "damaged or cut short, so nothing was imported.");
    else if (result == kBankNotStored)
        FileDialogs::get().showWarning("Import failed",
                                       "The bank could not be written to the preset library, so nothing was "
                                       "imported. Check that the disk has room and that the preset folder can be "
                                       "written to.");
    else if (result == kBankLibraryBusy)
        FileDialogs::get().showWarning("Import failed", kLibraryBusyImportRefusal);
    return result;
}

void VanthorV::tellBankFileCorrupted()
{
    FileDialogs::get().showWarning("Import failed", "Your file seems to be corrupted !");
}

int VanthorV::storeBankFile(CCPFileIO* file, const std::string& origin, std::string& bankName, int waitMs)
{
    PresetDatabase* database = getPresetDatabase();
    if (database == nullptr)
        return kBankFileRefused;
    ProductSettings* settings = getProductSettings();
    auto bank = std::make_unique<CBank>(settings);
    const int result = bank->readFile(file);
    if (result == CBank::kCorrupted)
        return kBankFileCorrupted;
    if (result != 0)
        return kBankFileRefused;

    // The bank is written and synced aside without the library's locks, which every editor's idle
    // takes; its name and the one step that makes it the library's are taken under them, so that
    // no other process or thread changes the library in between.
    FolderChange change(settings->getPresetFolder(), 'P');
    if (bank->stageFolderTree(change) != 0
        || (!origin.empty()
            && change.writeFile(FolderTree::kAutoloadOriginFile, origin, CCPFileIO::kMaxNameFileSize) != 0)
        || change.sync() != 0)
        return kBankNotStored;
    std::string name;
    {
        const LibraryLock lock(*this);
        PresetDatabase::Hold hold(*database, waitMs);
        if (libraryChangeRefusal(hold) != nullptr)
        {
            juce::Logger::writeToLog("Cannot store the bank file in the library: another process kept the library busy");
            return kBankLibraryBusy;
        }
        name = uniqueEntryName(bank->getName(),
                               [database](const std::string& taken) { return database->findBank(taken) != -1; });
        if (name != bank->getName())
        {
            bank->setName(name);
            if (bank->stageName(change) != 0)
                return kBankNotStored;
        }
        if (bank->enterFolderTree(change, database->freeBankFolder()) != 0
            || database->addImportedBank(bank.release()) != 0)
            return kBankNotStored;
        followLoadedEntry();
    }
    change.syncParent();
    bankName = name;
    return 0;
}

EntryKey VanthorV::resolveLoadedEntry(int* matches)
{
    PresetDatabase* database = getPresetDatabase();
    if (database == nullptr)
        return {};
    const LibraryLock lock(*this);
    if (loadedLocator)
        return database->keyOfLocator(*loadedLocator, loadedBankName, loadedSubBankName, loadedPresetName);
    EntryKey found;
    int count = 0;
    for (int bank = 0; bank < getNumBanks(); ++bank)
    {
        if (getBankNameAt(bank) != loadedBankName)
            continue;
        for (int subBank = 0; subBank < getNumSubBanks(bank); ++subBank)
        {
            if (getSubBankNameAt(bank, subBank) != loadedSubBankName)
                continue;
            for (int preset = 0; preset < getNumPresets(bank, subBank); ++preset)
                if (getPresetNameAt(bank, subBank, preset) == loadedPresetName)
                {
                    ++count;
                    found = entryAt(bank, subBank, preset);
                }
        }
    }
    if (matches != nullptr)
        *matches = count;
    return count == 1 ? found : EntryKey();
}

EntryLocator VanthorV::locatorOfLoadedEntry()
{
    PresetDatabase* database = getPresetDatabase();
    const LibraryLock lock(*this);
    const std::optional<EntryLocator> locator =
        database != nullptr && loadedEntry.isSet() ? database->locatorOf(loadedEntry) : std::nullopt;
    return locator.value_or(EntryLocator());
}

bool VanthorV::followLoadedEntry()
{
    const LibraryLock lock(*this);
    catchUpWithSound();
    if (!loadedEntry.isSet())
        loadedEntry = resolveLoadedEntry();
    int bank = -1;
    int subBank = -1;
    int preset = -1;
    const bool found = locateEntry(loadedEntry, bank, subBank, preset);
    followSelection(found ? selectionInside(bank, subBank, preset)
                          : selectionInside(bankIndex, subBankIndex, presetIndex),
                    loadedGeneration);
    return found;
}

void VanthorV::followLibrary()
{
    const LibraryLock lock(*this);
    PresetDatabase* database = getPresetDatabase();
    // An entry known by its key that another process took away is gone; one a host project names
    // is looked for again by what the project kept, and the save tells why where it is not found.
    const bool known = loadedEntry.isSet();
    const bool found = followLoadedEntry();
    if (database != nullptr && database->isReadingAgain() && known)
        loadedEntryGone = !found;
    presetLoader.request();
}

void VanthorV::banksChanged()
{
    followLibrary();
}

void VanthorV::subBanksChanged()
{
    followLibrary();
}

void VanthorV::presetsChanged()
{
    followLibrary();
}

int VanthorV::getNumBanks()
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr ? database->getNumBanksWithAll() : 0;
}

int VanthorV::getNumSubBanks(int bank)
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr ? database->getNumSubBanks(bank) : 0;
}

int VanthorV::getNumPresets(int bank, int subBank)
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr ? database->getNumPresets(bank, subBank) : -1;
}

std::string VanthorV::getBankNameAt(int bank)
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr ? database->getBankName(bank) : PresetDatabase::kErrorName;
}

std::string VanthorV::getSubBankNameAt(int bank, int subBank)
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr ? database->getSubBankName(bank, subBank) : PresetDatabase::kErrorName;
}

std::string VanthorV::getPresetNameAt(int bank, int subBank, int preset)
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr ? database->getPresetName(bank, subBank, preset) : PresetDatabase::kErrorName;
}

void VanthorV::copyBankName(char* buffer, int bank)
{
    copyName(buffer, getBankNameAt(bank));
}

void VanthorV::copySubBankName(char* buffer, int subBank, int bank)
{
    copyName(buffer, getSubBankNameAt(bank < 0 ? (int)bankIndex : bank, subBank));
}

void VanthorV::copyPresetName(char* buffer, int preset, int bank, int subBank)
{
    copyName(buffer, getPresetNameAt(bank < 0 ? (int)bankIndex : bank, subBank < 0 ? (int)subBankIndex : subBank,
                                     preset));
}

// The names are those of the entry whose sound is in place: a name typed for the entry shown before
// a preset MIDI chose took the record goes to the entry of the sound in place, which the toolbar
// shows from its next refresh.
void VanthorV::setCurrentNames(const char* bank, const char* subBank, const char* preset)
{
    const LibraryLock lock(*this);
    catchUpWithSound();
    if (bank != nullptr)
        copyName(bankName, makeEntryName(bank));
    if (subBank != nullptr)
        copyName(subBankName, makeEntryName(subBank));
    if (preset != nullptr)
        copyName(presetName, makeEntryName(preset));
}

void VanthorV::getCurrentNames(std::string& bank, std::string& subBank, std::string& preset)
{
    const LibraryLock lock(*this);
    catchUpWithSound();
    bank = bankName;
    subBank = subBankName;
    preset = presetName;
}

bool VanthorV::isBankWritable(int bank)
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr && database->isBankWritable(bank);
}

void VanthorV::addPresetTreeListener(PresetTreeListener* listener)
{
    if (PresetDatabase* database = getPresetDatabase())
        database->addListener(listener);
}

void VanthorV::removePresetTreeListener(PresetTreeListener* listener)
{
    if (PresetDatabase* database = getPresetDatabase())
        database->removeListener(listener);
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

bool VanthorV::bankHasSubBank(const char* subBankName, int bank)
{
    PresetDatabase* database = getPresetDatabase();
    if (database == nullptr)
        return false;
    const LibraryLock lock(*this);
    const CBank* node = database->getBank(bank);
    return node != nullptr && node->findSubBank(subBankName) != -1;
}

bool VanthorV::bankHasSubBankPreset(const char* presetName, int bank, int subBank)
{
    PresetDatabase* database = getPresetDatabase();
    if (database == nullptr)
        return false;
    const LibraryLock lock(*this);
    const CBank* node = database->getBank(bank);
    const CSubBank* subBankNode = node != nullptr ? node->getSubBank(subBank) : nullptr;
    return subBankNode != nullptr && subBankNode->findPreset(presetName) != -1;
}

// Runs under the autoload's locks: the user hears of a corrupted file once the start has let
// them go.
IAutoloaderSupport::BankImport VanthorV::importAutoloadBank(CCPFileIO* openBankFile, const std::string& origin,
                                                            std::string& bankName, int waitMs)
{
    const int result = storeBankFile(openBankFile, origin, bankName, waitMs);
    if (result >= 0)
        return BankImport::imported;
    if (result == kBankFileCorrupted)
        ++corruptedAutoloadFiles;
    if (result == kBankLibraryBusy)
        return BankImport::busy;
    return result == kBankNotStored ? BankImport::notStored : BankImport::notABankFile;
}

bool VanthorV::removeBank(const std::string& bankName)
{
    PresetDatabase* database = getPresetDatabase();
    if (database == nullptr)
        return false;
    const LibraryLock lock(*this);
    const int bank = database->findBank(bankName);
    if (bank < 0 || database->deleteBank(bank) != 0)
        return false;
    followLoadedEntry();
    return true;
}

std::string VanthorV::getUserDataFolder()
{
    return os::SystemFolders::getUserDataFolder();
}

std::string VanthorV::getAutoloadFolder()
{
    return getUserDataFolder() + "/autoload";
}

void VanthorV::autoload(const StartWaitBudget& waits)
{
    BankAutoLoader(*this).run(waits);
}

ProgramRecord* VanthorV::initPresetData(ProgramRecord* record)
{
    resetProgramRecord(*record);
    record->setIntAt(ProgramRecord::kControlMapIdOffset, 0);
    return record;
}

ProgramRecord* VanthorV::getCurrentPresetData(ProgramRecord* record)
{
    copyCurrentRecord(*record);
    return record;
}

// The sound map's blend is a change of the sound in place, as a knob's turn: the record keeps the
// path and locator of the entry it belongs to.
void VanthorV::setCurrentPresetData(const ProgramRecord* record)
{
    ProgramRecord incoming;
    incoming.copyFrom(*record);
    editSound(incoming);
    applyLoadedRecord();
}

void VanthorV::notifyPresetChanged()
{
    if (VanthorEditorInterface* vanthorEditor = getVanthorEditor())
        vanthorEditor->refreshPresetDisplay();
}

void VanthorV::closeBrowserWindow()
{
    if (VanthorEditorInterface* vanthorEditor = getVanthorEditor())
        vanthorEditor->closeSoundMap();
}

float VanthorV::getParameterValue(int index, const ProgramRecord* record)
{
    return getParameterInternal(index, record);
}

void VanthorV::setParameterValue(int index, ProgramRecord* record, float value)
{
    setParameterInternal(index, value, record);
}

int VanthorV::nextPresetId(int id)
{
    if (id < 0)
        return encodePresetId(0, 0, 0);
    int bank = 0;
    int subBank = 0;
    int preset = 0;
    decodePresetId(id, bank, subBank, preset);
    const LibraryLock lock(*this);
    // Presets that have no id are stepped over: the next sub-bank or bank with an id comes next.
    const int nextPreset = encodePresetId(bank, subBank, preset + 1);
    if (preset + 1 < getNumPresets(bank, subBank) && nextPreset >= 0)
        return nextPreset;
    for (int nextSubBank = subBank + 1; nextSubBank < getNumSubBanks(bank); ++nextSubBank)
        if (const int next = encodePresetId(bank, nextSubBank, 0); next >= 0)
            return next;
    for (int nextBank = bank + 1; nextBank < getNumBanks() - 1; ++nextBank)
        if (const int next = encodePresetId(nextBank, 0, 0); next >= 0)
            return next;
    return -1;
}

int VanthorV::getCurrentPresetId()
{
    return encodePresetId(bankIndex, subBankIndex, presetIndex);
}

std::vector<ISoundMapSupport::PresetsWithoutId> VanthorV::getPresetsWithoutId()
{
    std::vector<PresetsWithoutId> without;
    const LibraryLock lock(*this);
    for (int bank = 0; bank < getNumBanks() - 1; ++bank)
        for (int subBank = 0; subBank < getNumSubBanks(bank); ++subBank)
        {
            const int count = getNumPresets(bank, subBank);
            const int withId = presetsWithId(bank, subBank);
            if (count > withId)
                without.push_back({getBankNameAt(bank), getSubBankNameAt(bank, subBank), withId, count - withId});
        }
    return without;
}

void VanthorV::loadPreset(int id)
{
    int bank = 0;
    int subBank = 0;
    int preset = 0;
    decodePresetId(id, bank, subBank, preset);
    selectPresetAt(bank, subBank, preset, true);
}

// What a load puts into the program, read into the caller's block: the defaults of a new program
// on the MIDI channel omni, with the preset's file over them.
bool VanthorV::readPresetData(int id, ProgramRecord* record)
{
    int bank = 0;
    int subBank = 0;
    int preset = 0;
    decodePresetId(id, bank, subBank, preset);
    copyCurrentRecord(*record);
    initPresetData(record);
    record->setFloatAt(ProgramRecord::kMidiChannelOffset, 0.0f);
    PresetDatabase* database = getPresetDatabase();
    if (database == nullptr)
        return false;
    const LibraryLock lock(*this);
    CPreset* presetNode = nullptr;
    const std::unique_ptr<CCPFileIO> file(openPresetFile(*database, bank, subBank, preset, presetNode));
    if (file == nullptr)
        return false;
    PresetParameterFile::read(*file, *record, nullptr);
    ParameterCatalogue::clampRecordToRange(*record);
    return true;
}

std::string VanthorV::getPresetName(int id)
{
    int bank = 0;
    int subBank = 0;
    int preset = 0;
    decodePresetId(id, bank, subBank, preset);
    return getPresetNameAt(bank, subBank, preset);
}

std::string VanthorV::getBankName(int id)
{
    int bank = 0;
    int subBank = 0;
    int preset = 0;
    decodePresetId(id, bank, subBank, preset);
    return getBankNameAt(bank);
}

std::int16_t VanthorV::getPresetCategory(int id)
{
    int bank = 0;
    int subBank = 0;
    int preset = 0;
    decodePresetId(id, bank, subBank, preset);
    return (std::int16_t)categoryOf(getSubBankNameAt(bank, subBank), getPresetName(id));
}

std::string VanthorV::getPresetCachePath()
{
    return getProductSettings()->getPresetFolder() + "/presetCache.dat";
}

std::string VanthorV::getMapBackgroundPath(bool absolute)
{
    const std::string relative = getProductSettings()->getPresetFolder() + "/mapBackground.png";
    return absolute ? getUserDataFolder() + "/" + relative : relative;
}

int VanthorV::importVan5Sysex(CCPFileIO* file, const char* fileName)
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr ? SysexImporter(*database, getProductSettings()).importVan5Sysex(file, fileName) : -1;
}

int VanthorV::importVsSysex(CCPFileIO* file, const char* fileName)
{
    PresetDatabase* database = getPresetDatabase();
    return database != nullptr ? SysexImporter(*database, getProductSettings()).importVsSysex(file, fileName) : -1;
}
