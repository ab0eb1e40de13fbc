/*
 * Stands between the editor's controls and the plug-in. Parameter reads and writes pass through a
 * remapping that serves the bridge's own indices (MIDI channel, selected voice's pan, learn range)
 * and swaps envelope times while the alternate mode is on; the rest goes to the base class. MIDI
 * learn calls go to the plug-in's control manager, and preset calls to its library, often followed
 * by a refresh of the display and a warning if a save failed. Imports and exports continue in the
 * answer of a file chooser, which may find the bridge already gone.
 */
#include "gui/editor/VanthorInterface.h"

#include "gui/editor/AMidiLearnWindow.h"
#include "gui/editor/BridgeIndices.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "plugin/ControlManager.h"
#include "plugin/VanthorV.h"
#include "presets/CCPFileIO.h"
#include "presets/FileDialogs.h"
#include "presets/ProductSettings.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr const char* kExportFailedTitle = "Export failed";
constexpr const char* kExportFailedMessage =
    "The bank file could not be written. Check that the disk has room and that the folder can be written to.";
static_assert(CCPFileIO::kMaxFileSize == 64 * 1024 * 1024, "the messages name the largest bank file");
constexpr const char* kExportTooLargeMessage =
    "The bank file would be larger than 64 MiB, the largest file an import reads, so nothing was written. Export "
    "smaller parts, such as single sub-banks, instead.";
constexpr const char* kSaveFailedTitle = "Save failed";
constexpr const char* kSaveFailedMessage =
    "The preset could not be written, so the library keeps its previous files. Check that the disk has room and "
    "that the preset folder can be written to.";
constexpr const char* kRenameFailedTitle = "Rename failed";
constexpr const char* kRenameFailedMessage =
    "The name could not be changed, so nothing was saved: the library keeps its previous names and files. Check "
    "that the disk has room and that the preset folder can be written to.";
constexpr const char* kRenamedSoundNotSavedMessage =
    "The name was changed, but the sound could not be saved: the preset keeps its previous sound under its new "
    "name. Check that the disk has room and that the preset folder can be written to.";
constexpr const char* kImportOpenFailedTitle = "Import failed";
constexpr const char* kImportNotRegularMessage =
    "The chosen entry is not a regular file (a folder, a pipe or a device, say), so nothing was imported.";
constexpr const char* kImportTooLargeMessage =
    "The file is larger than 64 MiB, the largest file an import reads, so nothing was imported.";
constexpr const char* kImportNotOpenedMessage =
    "The file could not be opened, so nothing was imported. Check that it exists and that you may read it.";

// Why the chosen file of an import was not opened, for the user; null for a cancel, and for a
// file the chooser has told the user about already.
const char* importRefusalOf(int result)
{
    switch (result)
    {
    case CCPFileIO::kFailed:
        return nullptr;
    case CCPFileIO::kNotRegularFile:
        return kImportNotRegularMessage;
    case CCPFileIO::kFileTooLarge:
        return kImportTooLargeMessage;
    default:
        return kImportNotOpenedMessage;
    }
}

// Whether the import's chooser opened the chosen file; when it did not, the user is told why.
bool importFileOpened(int result)
{
    // Zero means the file is open; any other result ends the import, with or without a warning.
    if (result == 0)
        return true;
    if (const char* reason = importRefusalOf(result))
        FileDialogs::get().showWarning(kImportOpenFailedTitle, reason);
    return false;
}
} // namespace

using namespace vanthorindex;

VanthorInterface::VanthorInterface(VanthorV* plugin) : InstrumentInterface(plugin), instance(plugin)
{
}

VanthorInterface::~VanthorInterface()
{
    // The learn window works through this bridge, so it must not outlive it. If the editor's
    // teardown has closed it already, this does nothing.
    closeMidiLearnWindow();
}

int VanthorInterface::remapAlternate(int index) const
{
    // Reads and writes both come through here, so in alternate mode a control bound to a normal
    // time shows and edits its alternate partner. An index in no pair stays as it is.
    if (alternateMode != 0)
        for (const AlternatePair& pair : kAlternateTimes)
            if (pair.normal == index)
                return pair.alternate;
    return index;
}

int VanthorInterface::selectedPanIndex() const
{
    // Voices count from 1 and their pans lie one after another: voice 3 gives kFirstVoicePan + 2.
    // With 0, all voices, the first voice's pan stands for the group.
    return voiceSelection != 0 ? kFirstVoicePan - 1 + voiceSelection : kFirstVoicePan;
}

VanthorGuiInterface* VanthorInterface::vanthorGui()
{
    // Null when no GUI interface is set or it is of another type; the callers test for it.
    return dynamic_cast<VanthorGuiInterface*>(getGuiInterface());
}

void VanthorInterface::setParameter(int index, float value)
{
    switch (index)
    {
    case kMidiChannel:
        // The channel belongs to the plug-in instance and not to the parameters of the base class,
        // so the controls are told of it from here.
        if (instance != nullptr)
            instance->setMidiChannel(choiceOf(value, 0, kLastMidiChannel));
        if (GuiInterface* gui = getGuiInterface())
            gui->parameterChanged(kMidiChannel, value);
        return;
    case kSelectedVoicePan:
        // A selected voice gets the value alone. With all voices selected the same value is
        // written to every voice's pan, which levels out any differences between them.
        if (voiceSelection != 0)
            InstrumentInterface::setParameter(selectedPanIndex(), value);
        else
            for (int voice = 0; voice < kVoicePanCount; ++voice)
                InstrumentInterface::setParameter(kFirstVoicePan + voice, value);
        return;
    case kVoiceSelection:
        // Stored before the notifications, because the value sent for the pan control is read
        // through getParameter, which looks up the pan of the voice now selected. Without the
        // second notification the control would keep showing the previous voice's pan.
        voiceSelection = choiceOf(value, 0, kVoicePanCount);
        if (GuiInterface* gui = getGuiInterface())
        {
            gui->parameterChanged(kVoiceSelection, value);
            gui->parameterChanged(kSelectedVoicePan, getParameter(kSelectedVoicePan));
        }
        return;
    case kLearnMinimum:
        // The learn range lives in the control manager's map, so these two indices never reach the
        // base class.
        setLearnMinimum(value);
        return;
    case kLearnMaximum:
        setLearnMaximum(value);
        return;
    default:
        InstrumentInterface::setParameter(remapAlternate(index), value);
    }
}

float VanthorInterface::getParameter(int index)
{
    switch (index)
    {
    case kMidiChannel:
        return instance != nullptr ? (float)instance->getMidiChannel() : 0.0f;
    case kSelectedVoicePan:
        return InstrumentInterface::getParameter(selectedPanIndex());
    case kVoiceSelection:
        return (float)voiceSelection;
    case kLearnMinimum:
    case kLearnMaximum:
    {
        ControlManager* manager = getControlManager();
        if (manager == nullptr)
            return 0.0f;
        // The range belongs to an assignment, so the controller type and number of the current
        // learn target are looked up first and the limit is then read for all three together.
        const int target = manager->getLearnTarget();
        const int type = manager->getControllerType(target);
        const int number = manager->getControllerNumber(target);
        return index == kLearnMinimum ? getLearnMinimum(type, number, target) : getLearnMaximum(type, number, target);
    }
    default:
        return InstrumentInterface::getParameter(remapAlternate(index));
    }
}

std::string VanthorInterface::getParameterName(int index)
{
    // The name is taken from the first voice's pan whichever voice is selected, while
    // getParameterDisplay below formats the value of the selected one.
    return InstrumentInterface::getParameterName(index == kSelectedVoicePan ? kFirstVoicePan : remapAlternate(index));
}

std::string VanthorInterface::getParameterDisplay(int index)
{
    return InstrumentInterface::getParameterDisplay(index == kSelectedVoicePan ? selectedPanIndex()
                                                                               : remapAlternate(index));
}

ControlManager* VanthorInterface::getControlManager()
{
    // Null without a plug-in. The learn and assignment methods test for it and then do nothing or
    // return a neutral answer.
    return instance != nullptr ? &instance->getControlManager() : nullptr;
}

ISoundMapSupport* VanthorInterface::getSoundMapSupport()
{
    return instance;
}

void VanthorInterface::assignControl(int type, int number, int parameter)
{
    if (ControlManager* manager = getControlManager())
        manager->assign(type, number, parameter);
}

void VanthorInterface::forgetControl(int parameter)
{
    if (ControlManager* manager = getControlManager())
        manager->forget(parameter);
}

int VanthorInterface::getAssignedControlType(int parameter)
{
    ControlManager* manager = getControlManager();
    // Without a manager the answers are type 0 here and number -1 in the method below.
    return manager != nullptr ? manager->getControllerType(parameter) : 0;
}

int VanthorInterface::getAssignedControlNumber(int parameter)
{
    ControlManager* manager = getControlManager();
    return manager != nullptr ? manager->getControllerNumber(parameter) : -1;
}

// A map that cannot be written leaves the range as it was; the learn window shows what stands.
void VanthorInterface::setLearnMinimum(float value)
{
    if (ControlManager* manager = getControlManager())
        try
        {
            manager->setMin(value);
        }
        catch (const std::exception&)
        {
        }
}

void VanthorInterface::setLearnMaximum(float value)
{
    if (ControlManager* manager = getControlManager())
        try
        {
            manager->setMax(value);
        }
        catch (const std::exception&)
        {
        }
}

float VanthorInterface::getLearnMinimum(int type, int number, int parameter)
{
    ControlManager* manager = getControlManager();
    // Without a manager the minimum is 0 and the maximum below is 1.
    return manager != nullptr ? manager->getMin(type, number, parameter) : 0.0f;
}

float VanthorInterface::getLearnMaximum(int type, int number, int parameter)
{
    ControlManager* manager = getControlManager();
    return manager != nullptr ? manager->getMax(type, number, parameter) : 1.0f;
}

bool VanthorInterface::isLearning()
{
    ControlManager* manager = getControlManager();
    return manager != nullptr && manager->isLearning();
}

void VanthorInterface::startLearning(int parameter)
{
    if (ControlManager* manager = getControlManager())
    {
        // The target is set before learning is switched on, so learning never starts out on the
        // target of an earlier session.
        manager->selectLearnTarget(parameter);
        manager->setLearning(true);
    }
}

void VanthorInterface::stopLearning()
{
    if (ControlManager* manager = getControlManager())
        manager->setLearning(false);
}

void VanthorInterface::openMidiLearnWindowAt(APanel* panel, const CPoint& where, int parameter)
{
    // At most one learn window exists: the previous one is closed before the next is built.
    closeMidiLearnWindow();
    // The leading :: picks the free function; without it the name would find this method. The
    // window is given the two learn range indices, which setParameter and getParameter above turn
    // into calls on the control manager.
    learnWindow.reset(::openMidiLearnWindowAt(this, panel, where, parameter, kLearnMinimum, kLearnMaximum));
}

void VanthorInterface::openMidiLearnWindowNear(AComponent* component, int parameter)
{
    closeMidiLearnWindow();
    learnWindow.reset(::openMidiLearnWindowNear(this, component, parameter, kLearnMinimum, kLearnMaximum));
}

void VanthorInterface::closeMidiLearnWindow()
{
    // May be called at any time and more than once: with no window open it returns at once.
    if (learnWindow == nullptr)
        return;
    learnWindow->close();
    learnWindow.reset();
}

bool VanthorInterface::needsLearnConfiguration()
{
    ControlManager* manager = getControlManager();
    // Only a manager that cannot prepare for learning calls for a configuration. Without a manager
    // there is nothing to configure, and the answer is false.
    return manager != nullptr && !manager->prepareLearning();
}

// The configuration made is the default one; the open learn window takes it up at its next idle.
void VanthorInterface::offerLearnConfiguration()
{
    ControlManager* manager = getControlManager();
    if (manager != nullptr)
        configurationOffer.show(ControlManager::kDefaultMapName, [manager] { manager->makeDefaultMapCurrent(); });
}

bool VanthorInterface::isPopupOnHover()
{
    // Read straight from the base class, since this setting has no alternate partner. A value
    // above 0.5 counts as on; exactly 0.5 is off.
    return InstrumentInterface::getParameter(kPopupWhenOver) > 0.5f;
}

bool VanthorInterface::isPopupOnClick()
{
    return InstrumentInterface::getParameter(kPopupWhenClick) > 0.5f;
}

void VanthorInterface::programChanged(int n)
{
    if (instance == nullptr)
        return;
    // The program number covers the first bank only, with ten presets to a sub-bank: program 47
    // selects sub-bank 4, preset 7, both counted from 0.
    instance->selectPresetAt(0, n / 10, n % 10, true);
    refresh();
}

void VanthorInterface::refresh()
{
    if (VanthorGuiInterface* gui = vanthorGui())
    {
        // The preset listener hears first that the tree may have changed, then that the preset was
        // reloaded; the second call also gives the program views the current bank, sub-bank and
        // preset.
        gui->notifyPresetTreeChanged();
        gui->notifyPresetChanged();
    }
}

void VanthorInterface::refreshNames()
{
    // The lighter refresh: only the preset listener is told, and the program views keep what they
    // show.
    if (VanthorGuiInterface* gui = vanthorGui())
        gui->notifyPresetTreeChanged();
}

void VanthorInterface::addPresetTreeListener(PresetTreeListener* listener)
{
    // This and the library methods below use the plug-in without a null test, so they need a
    // bridge that was built with one.
    instance->addPresetTreeListener(listener);
}

void VanthorInterface::removePresetTreeListener(PresetTreeListener* listener)
{
    instance->removePresetTreeListener(listener);
}

int VanthorInterface::takeMidiActivity()
{
    return instance->takeMidiActivity();
}

bool VanthorInterface::isPresetModified()
{
    return instance->isPresetModified();
}

void VanthorInterface::setCurrentNames(const char* bank, const char* subBank, const char* preset)
{
    instance->setCurrentNames(bank, subBank, preset);
}

void VanthorInterface::getCurrentNames(std::string& bank, std::string& subBank, std::string& preset)
{
    instance->getCurrentNames(bank, subBank, preset);
}

std::string VanthorInterface::getBankName(int bank)
{
    return instance->getBankNameAt(bank);
}

std::string VanthorInterface::getSubBankName(int bank, int subBank)
{
    return instance->getSubBankNameAt(bank, subBank);
}

std::string VanthorInterface::getPresetName(int bank, int subBank, int preset)
{
    return instance->getPresetNameAt(bank, subBank, preset);
}

int VanthorInterface::getBankCount()
{
    return instance->getNumBanks();
}

int VanthorInterface::getSubBankCount(int bank)
{
    return instance->getNumSubBanks(bank);
}

int VanthorInterface::getPresetCount(int bank, int subBank)
{
    return instance->getNumPresets(bank, subBank);
}

int VanthorInterface::getCachedBankCount()
{
    return instance->getCachedNumBanks();
}

int VanthorInterface::getCachedSubBankCount()
{
    return instance->getCachedNumSubBanks();
}

int VanthorInterface::getCachedPresetCount()
{
    return instance->getCachedNumPresets();
}

int VanthorInterface::getCurrentBank()
{
    return instance->getCurrentBankIndex();
}

int VanthorInterface::getCurrentSubBank()
{
    return instance->getCurrentSubBankIndex();
}

int VanthorInterface::getCurrentPreset()
{
    return instance->getCurrentPresetIndex();
}

void VanthorInterface::selectPreset(int bank, int subBank, int preset)
{
    instance->selectPresetAt(bank, subBank, preset, true);
    refresh();
}

EntryKey VanthorInterface::entryAt(int bank, int subBank, int preset)
{
    return instance->entryAt(bank, subBank, preset);
}

void VanthorInterface::selectEntry(const EntryKey& preset)
{
    instance->selectEntry(preset);
    refresh();
}

void VanthorInterface::selectBankIndex(int index)
{
    // The three selections by index do not call refresh, unlike selectPreset and selectEntry: a
    // caller that wants the display brought up to date does so itself.
    instance->selectBank(index);
}

void VanthorInterface::selectSubBankIndex(int index)
{
    instance->selectSubBank(index);
}

void VanthorInterface::selectPresetIndex(int index)
{
    instance->selectPreset(index);
}

void VanthorInterface::nextPreset()
{
    const int preset = getCurrentPreset();
    // Stops at the end of the sub-bank and does not go on to the next one: with 8 presets, index 6
    // moves to 7 and index 7 stays. An empty sub-bank selects nothing.
    if (preset + 1 >= getCachedPresetCount())
        return;
    instance->selectPreset(preset + 1);
    refresh();
}

void VanthorInterface::previousPreset()
{
    const int preset = getCurrentPreset();
    // Stops at the first preset without wrapping round; a negative index, if there is no current
    // preset, also ends here.
    if (preset <= 0)
        return;
    instance->selectPreset(preset - 1);
    refresh();
}

void VanthorInterface::newPreset(const EntryKey& subBank)
{
    // The new... methods only save and report. The create... methods below do the same save and
    // also refresh the display.
    reportSave(instance->saveAsNewPreset(subBank));
}

void VanthorInterface::newSubBank(const EntryKey& bank)
{
    reportSave(instance->saveAsNewSubBank(bank));
}

void VanthorInterface::newBank()
{
    reportSave(instance->saveAsNewBank());
}

void VanthorInterface::createPreset(const EntryKey& subBank)
{
    const int result = instance->saveAsNewPreset(subBank);
    // Refreshed whatever the result and before the report, so the display already shows the
    // library's present state when a warning appears.
    refresh();
    reportSave(result);
}

void VanthorInterface::createSubBank(const EntryKey& bank)
{
    const int result = instance->saveAsNewSubBank(bank);
    refresh();
    reportSave(result);
}

void VanthorInterface::createBank()
{
    const int result = instance->saveAsNewBank();
    refresh();
    reportSave(result);
}

void VanthorInterface::deletePreset(const EntryKey& preset)
{
    // The three plain deletes neither check nor refresh. The checked ones below test the bank and
    // the number of entries, pass on the rule that the last one stays, and refresh afterwards.
    instance->deletePreset(preset);
}

void VanthorInterface::deleteSubBank(const EntryKey& subBank)
{
    instance->deleteSubBank(subBank);
}

void VanthorInterface::deleteBank(const EntryKey& bank)
{
    instance->deleteBank(bank);
}

// The checks look at the entry where it is now; one no longer in the library goes to the
// plug-in, which tells the user that nothing was deleted. The plug-in checks the rule again under
// the library's hold, on the library as another process may have changed it meanwhile. A key that
// addresses nothing (the "All" pseudo-bank's) deletes nothing.
void VanthorInterface::deletePresetChecked(const EntryKey& preset)
{
    int bank = -1;
    int subBank = -1;
    int index = -1;
    // The order of the tests matters: locateEntry fills in the indices that the tests after it
    // read. A preset in a bank that cannot be written, or the only one of its sub-bank, ends the
    // call silently; with two presets the deletion goes ahead.
    if (!preset.isSet()
        || (instance->locateEntry(preset, bank, subBank, index)
            && (!isBankWritable(bank) || getPresetCount(bank, subBank) <= 1)))
        return;
    instance->deletePreset(preset, VanthorV::DeleteRule::neverTheLast);
    refresh();
}

void VanthorInterface::deleteSubBankChecked(const EntryKey& subBank)
{
    int bank = -1;
    int index = -1;
    int preset = -1;
    // The same test one level up: the only sub-bank of a bank stays, as does any sub-bank of a
    // bank that cannot be written.
    if (!subBank.isSet()
        || (instance->locateEntry(subBank, bank, index, preset) && (!isBankWritable(bank) || getSubBankCount(bank) <= 1)))
        return;
    instance->deleteSubBank(subBank, VanthorV::DeleteRule::neverTheLast);
    refresh();
}

void VanthorInterface::deleteBankChecked(const EntryKey& bank)
{
    int index = -1;
    int subBank = -1;
    int preset = -1;
    if (!bank.isSet())
        return;
    if (instance->locateEntry(bank, index, subBank, preset))
    {
        if (!isBankWritable(index))
            return;
        // Only writable banks count, and the one to delete is among them, so a second must exist.
        // With two read-only banks and one writable bank the count ends at 1 and nothing is
        // deleted. The loop stops at 2, since a higher count would change nothing.
        int writable = 0;
        const int banks = getBankCount();
        for (int i = 0; i < banks && writable < 2; ++i)
            if (isBankWritable(i))
                ++writable;
        if (writable < 2)
            return;
    }
    instance->deleteBank(bank, VanthorV::DeleteRule::neverTheLast);
    refresh();
}

bool VanthorInterface::isBankWritable(int bank)
{
    return instance->isBankWritable(bank);
}

bool VanthorInterface::presetNameExists(const char* name, int bank, int subBank)
{
    return instance->bankHasSubBankPreset(name, bank, subBank);
}

bool VanthorInterface::subBankNameExists(const char* name, int bank)
{
    return instance->bankHasSubBank(name, bank);
}

bool VanthorInterface::bankNameExists(const char* name)
{
    return instance->hasBank(name);
}

void VanthorInterface::saveCurrentPreset()
{
    const int result = instance->saveCurrentPreset();
    // The names are refreshed even after a failed save; trySaveCurrentPreset below does so only if
    // something was stored.
    refreshNames();
    reportSave(result);
}

int VanthorInterface::trySaveCurrentPreset()
{
    const int result = instance->saveCurrentPreset();
    // In the second case the sound was not saved but the new name was, so the names on display
    // would be out of date without a refresh.
    if (result == 0 || result == VanthorV::kRenamedSoundNotSaved)
        refreshNames();
    return reportSave(result);
}

int VanthorInterface::loadCurrentPreset()
{
    // The result goes back as it is: refreshing the display and reporting a failure are left to
    // the caller.
    return instance->loadCurrentPreset();
}

void VanthorInterface::saveAs(const EntryKey& preset)
{
    const int result = instance->saveToPreset(preset);
    refresh();
    reportSave(result);
}

int VanthorInterface::reportSave(int result)
{
    // Shows at most one warning and returns the result unchanged, so a caller can report and pass
    // it on in one step. Success and a refused change stay silent; a code not named here gets the
    // general save message.
    if (result == VanthorV::kNameNotChanged)
        FileDialogs::get().showWarning(kRenameFailedTitle, kRenameFailedMessage);
    else if (result == VanthorV::kRenamedSoundNotSaved)
        FileDialogs::get().showWarning(kSaveFailedTitle, kRenamedSoundNotSavedMessage);
    // A refused change has told the user why already.
    else if (result != 0 && result != VanthorV::kChangeRefused)
        FileDialogs::get().showWarning(kSaveFailedTitle, kSaveFailedMessage);
    return result;
}

CCPFileIO* VanthorInterface::createFileAccess()
{
    // The caller owns the new object; the imports and exports below put it straight into a shared
    // pointer.
    return CCPFileIO::create(instance->getProductSettings());
}

void VanthorInterface::importBank()
{
    // The chooser may answer after this method has returned. The answer holds its own share of the
    // file object, which keeps it alive until then, but only a weak reference to the bridge, so a
    // pending dialog does not keep a closed editor's bridge in use.
    const std::shared_ptr<CCPFileIO> file(createFileAccess());
    const juce::WeakReference<VanthorInterface> self(this);
    file->chooseImportFile(instance, nullptr, nullptr, [self, file](int result, const std::string&) {
        // The bridge is tested first: once it is gone, the answer neither imports nor warns.
        if (self == nullptr || !importFileOpened(result))
            return;
        self->instance->importBankFile(file.get());
        self->refreshNames();
    });
}

void VanthorInterface::importSysex(const char* filter, SysexImport import)
{
    // Both sysex formats share this path and differ only in the chooser's filter and in the
    // plug-in method that reads the file. As in importBank, the answer shares the file and holds
    // the bridge weakly.
    const std::shared_ptr<CCPFileIO> file(createFileAccess());
    const juce::WeakReference<VanthorInterface> self(this);
    file->chooseImportFile(instance, kSysexExtension, filter,
                           [self, file, import](int result, const std::string& name) {
                               if (self == nullptr || !importFileOpened(result))
                                   return;
                               (self->instance->*import)(file.get(), name.c_str());
                               self->refreshNames();
                           });
}

void VanthorInterface::importVan5Sysex()
{
    importSysex(kVan5SysexFilter, &VanthorV::importVan5Sysex);
}

void VanthorInterface::importVanVsSysex()
{
    importSysex(kVsSysexFilter, &VanthorV::importVsSysex);
}

std::string VanthorInterface::exportFileName(const std::string& name)
{
    std::string suggestion = name;
    // Characters that separate folders or drives in a path become underscores, so the name stays a
    // single file name: "Pads: A/B" is suggested as "Pads_ A_B".
    std::replace_if(suggestion.begin(), suggestion.end(), [](char c) { return c == '/' || c == '\\' || c == ':'; },
                    '_');
    return suggestion;
}

void VanthorInterface::exportPart(const std::string& name, Export exportTo)
{
    // One path serves all three exports; the plug-in method passed in decides what is written. The
    // file object is shared with the chooser's answer, which ends it in every case, by close or by
    // abandon.
    const std::shared_ptr<CCPFileIO> file(createFileAccess());
    const std::string extension = instance->getProductSettings()->getBankFileExtension();
    const juce::WeakReference<VanthorInterface> self(this);
    file->chooseExportFile(exportFileName(name).c_str(), extension.c_str(), nullptr,
                           [self, file, exportTo](int result, const std::string&) {
                               // An export the editor is no longer there for writes nothing. A
                               // cancel stays silent; a file that could not be opened fails the
                               // export.
                               if (self == nullptr || result != 0)
                               {
                                   // Abandoned in either case, also after a cancel, so no path
                                   // leaves the file object unfinished.
                                   file->abandon();
                                   if (self != nullptr && result != CCPFileIO::kFailed)
                                       FileDialogs::get().showWarning(kExportFailedTitle, kExportFailedMessage);
                                   return;
                               }
                               // A part of a bank is no backup: a file whose export failed is
                               // dropped, and whatever was in its place stays.
                               const int exported = (self->instance->*exportTo)(file.get());
                               // Asked before the file is closed or abandoned, while it still
                               // stands as the export left it; the answer only chooses between the
                               // two messages below.
                               const bool tooLarge = file->isOverSizeLimit();
                               // Closing can fail as well, so its result counts too: an export
                               // that returned 0 is still reported as failed if the close did not
                               // succeed.
                               const int closed = exported == 0 ? file->close() : file->abandon();
                               if (exported != 0 || closed != 0)
                                   FileDialogs::get().showWarning(kExportFailedTitle, tooLarge ? kExportTooLargeMessage
                                                                                               : kExportFailedMessage);
                           });
}

void VanthorInterface::exportBank()
{
    // The current indices supply only the suggested file name. The plug-in method is given the
    // file alone and finds the part to write by itself.
    exportPart(getBankName(getCurrentBank()), &VanthorV::exportBank);
}

void VanthorInterface::exportSubBank()
{
    exportPart(getSubBankName(getCurrentBank(), getCurrentSubBank()), &VanthorV::exportSubBank);
}

void VanthorInterface::exportPreset()
{
    exportPart(getPresetName(getCurrentBank(), getCurrentSubBank(), getCurrentPreset()), &VanthorV::exportPreset);
}
