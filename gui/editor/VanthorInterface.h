#pragma once

#include "gui/editor/BridgeIndices.h"
#include "gui/editor/LearnConfigurationOffer.h"
#include "gui/editor/VanthorProgramListener.h"
#include "gui/framework/InstrumentInterface.h"
#include "presets/EntryKey.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <memory>
#include <string>

class AMidiLearnWindow;
class CCPFileIO;
class ControlManager;
class ISoundMapSupport;
class PresetTreeListener;
class VanthorGuiInterface;
class VanthorV;

// The parameter bridge of the instrument's editor. Adds to the generic forwarder the
// instrument's index remaps (alternate envelope times, per-voice pan and the voice selection,
// the MIDI channel, the MIDI-learn range), MIDI learn, and the toolbar's preset-library
// commands with the refresh of the views that show the library.
class VanthorInterface : public InstrumentInterface, public VanthorProgramListener
{
public:
    explicit VanthorInterface(VanthorV* plugin);
    ~VanthorInterface() override;

    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    std::string getParameterName(int index) override;
    std::string getParameterDisplay(int index) override;

    void assignControl(int type, int number, int parameter) override;
    void forgetControl(int parameter) override;
    int getAssignedControlType(int parameter) override;
    int getAssignedControlNumber(int parameter) override;
    void setLearnMinimum(float value) override;
    void setLearnMaximum(float value) override;
    float getLearnMinimum(int type, int number, int parameter) override;
    float getLearnMaximum(int type, int number, int parameter) override;
    bool isLearning() override;
    void startLearning(int parameter) override;
    void stopLearning() override;
    void openMidiLearnWindowAt(APanel* panel, const CPoint& where, int parameter) override;
    void openMidiLearnWindowNear(AComponent* component, int parameter) override;
    void closeMidiLearnWindow() override;
    bool needsLearnConfiguration() override;
    void offerLearnConfiguration() override;
    bool isPopupOnHover() override;
    bool isPopupOnClick() override;
    ControlManager* getControlManager();
    // The instance's side of the Sound MAP browser.
    ISoundMapSupport* getSoundMapSupport();
    // The open learn window, or null.
    AMidiLearnWindow* getMidiLearnWindow() const { return learnWindow.get(); }
    const LearnConfigurationOffer& getLearnConfigurationOffer() const { return configurationOffer; }

    // The classic program selector's number n = bank digit x 10 + program digit.
    void programChanged(int n) override;

    // The preset library as the toolbar sees it. Names are whole texts, never cut to the length a
    // name field accepts for typing.
    void addPresetTreeListener(PresetTreeListener* listener);
    void removePresetTreeListener(PresetTreeListener* listener);
    int takeMidiActivity();
    // Whether the sound changed since the current preset was loaded or saved.
    bool isPresetModified();
    void setCurrentNames(const char* bank, const char* subBank, const char* preset);
    void getCurrentNames(std::string& bank, std::string& subBank, std::string& preset);
    std::string getBankName(int bank);
    std::string getSubBankName(int bank, int subBank);
    std::string getPresetName(int bank, int subBank, int preset);
    int getBankCount();
    int getSubBankCount(int bank);
    int getPresetCount(int bank, int subBank);
    int getCachedBankCount();
    int getCachedSubBankCount();
    int getCachedPresetCount();
    int getCurrentBank();
    int getCurrentSubBank();
    int getCurrentPreset();
    void selectPreset(int bank, int subBank, int preset);
    // The key of the entry at these positions now, for a command that acts on it later
    // (VanthorV::entryAt); a command whose entry has left the library does nothing, or tells the
    // user so where it would have changed the library.
    EntryKey entryAt(int bank, int subBank = -1, int preset = -1);
    void selectEntry(const EntryKey& preset);
    void selectBankIndex(int index);
    void selectSubBankIndex(int index);
    void selectPresetIndex(int index);
    // Step through the current sub-bank; nothing past either end.
    void nextPreset();
    void previousPreset();
    void newPreset(const EntryKey& subBank);
    void newSubBank(const EntryKey& bank);
    void newBank();
    void createPreset(const EntryKey& subBank);
    void createSubBank(const EntryKey& bank);
    void createBank();
    void deletePreset(const EntryKey& preset);
    void deleteSubBank(const EntryKey& subBank);
    void deleteBank(const EntryKey& bank);
    // Deletions the toolbar offers: never of a factory bank's content, never of the last preset
    // of a sub-bank, the last sub-bank of a bank or the last writable bank.
    void deletePresetChecked(const EntryKey& preset);
    void deleteSubBankChecked(const EntryKey& subBank);
    void deleteBankChecked(const EntryKey& bank);
    bool isBankWritable(int bank);
    bool presetNameExists(const char* name, int bank, int subBank);
    bool subBankNameExists(const char* name, int bank);
    bool bankNameExists(const char* name);
    // Every save of the current sound (these, saveAs and the new and create calls above) that
    // could not write its files tells the user with a warning box; so does a save whose entry
    // could not take the new name it was given, which writes nothing, and one whose entry took its
    // new name but whose sound could not be written, in words of its own.
    void saveCurrentPreset();
    int trySaveCurrentPreset();
    int loadCurrentPreset();
    // Saves the current sound over the preset (the create calls above save it as a new entry).
    void saveAs(const EntryKey& preset);
    // Imports and exports open their file chooser and return at once; the file is read or written
    // when the user has chosen it, unless the editor has closed meanwhile. An import whose chosen
    // file cannot be opened or read, and an export that fails, its file's close included, tell the
    // user why with a warning box; a cancel tells nothing. A failed export leaves no file, and no
    // export writes a bank file larger than the import reads.
    void importBank();
    void importVan5Sysex();
    void importVanVsSysex();
    void exportBank();
    void exportSubBank();
    void exportPreset();
    void setAlternateMode(int on) { alternateMode = on; }
    void setSlotSelection(int voice) { voiceSelection = std::clamp(voice, 0, vanthorindex::kVoicePanCount); }
    int getSlotSelection() const { return voiceSelection; }

    // The file name a library name suggests for an export: no folder separators or drive marks.
    static std::string exportFileName(const std::string& name);

    static constexpr const char* kVan5SysexFilter = "Vanthor 5 sysex (*.syx)|*.syx||";
    static constexpr const char* kVsSysexFilter = "Vanthor VS sysex (*.syx)|*.syx||";
    static constexpr const char* kSysexExtension = ".syx";

protected:
    // The file-access object of one import or export; the caller deletes it once the chooser has
    // been answered and the file read or written.
    virtual CCPFileIO* createFileAccess();

private:
    int remapAlternate(int index) const;
    int selectedPanIndex() const;
    VanthorGuiInterface* vanthorGui();
    // The library's views after a change of the tree and of the current preset, or of names only.
    void refresh();
    void refreshNames();
    using SysexImport = int (VanthorV::*)(CCPFileIO*, const char*);
    void importSysex(const char* filter, SysexImport import);
    using Export = int (VanthorV::*)(CCPFileIO*);
    void exportPart(const std::string& name, Export exportTo);
    static int reportSave(int result);

    VanthorV* instance;
    std::unique_ptr<AMidiLearnWindow> learnWindow;
    LearnConfigurationOffer configurationOffer;
    int voiceSelection = 0;
    int alternateMode = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(VanthorInterface)
};
