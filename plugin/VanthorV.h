#pragma once

#include "engine/CSynthEngine.h"
#include "platform/os/ProcessUser.h"
#include "platform/vst/AudioEffectX.h"
#include "plugin/ControlManager.h"
#include "plugin/ChosenPreset.h"
#include "plugin/ControlMapHandler.h"
#include "plugin/IAutoloaderSupport.h"
#include "plugin/MidiNRPNListener.h"
#include "plugin/MidiNoteQueue.h"
#include "plugin/PendingParameters.h"
#include "plugin/PresetLoader.h"
#include "plugin/PresetPathLock.h"
#include "plugin/PresetSnapshotSlot.h"
#include "plugin/ProgramSelection.h"
#include "plugin/SelectionQueue.h"
#include "plugin/SoundIdentity.h"
#include "plugin/VstInstInterface.h"
#include "presets/EntryKey.h"
#include "presets/EntryLocator.h"
#include "presets/PresetTreeListener.h"
#include "presets/ProgramRecord.h"
#include "presets/RecordText.h"
#include "presets/SoundMapSupportImpl.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CCPFileIO;
class CPatchRouter;
class CPreset;
class PresetDatabase;
class ProductSettings;
class VanthorEditorInterface;

// One instance of the instrument as a VST 2.x host sees it.
class VanthorV : public vst::AudioEffectX,
                 public PresetTreeListener,
                 public VstInstInterface,
                 public IAutoloaderSupport,
                 public MidiNRPNListener,
                 public SoundMapSupportImpl,
                 public ControlMapHandler
{
public:
    static constexpr int kNumPrograms = 1;
    static constexpr int kNumParams = 108;
    static constexpr int kNumOutputs = 2;
    static constexpr int kLastParameterIndex = 222;
    // The integer modulation-matrix lines, applied after the float parameters 0..193.
    static constexpr int kFirstMatrixLine = 194;
    static constexpr int kLastMatrixLine = 204;
    static constexpr int kNameSize = 128;

    explicit VanthorV(vst::HostCallback audioMaster);
    ~VanthorV() override;

    bool creationFailed() const { return failed; }

    // Until the host has opened the instance (effOpen) it may not know the effect yet, so no
    // automation, edit gesture or display update reaches it before then. The host is called with
    // no lock of the plug-in's held, the display's error trap included: it may take a lock of its
    // own there that another of its threads holds while it waits for one of ours.
    void open() override;
    intptr_t callHost(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0) override;

    // Host settings.
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t size) override;
    void resume() override;

    // Audio and MIDI input.
    int32_t processEvents(vst::VstEvents* events) override;
    void processReplacing(float** inputs, float** outputs, int32_t sampleFrames) override;
    void process(float** inputs, float** outputs, int32_t sampleFrames) override;
    void handleMidiController(int number, int value);
    void onNrpn(int number, int value) override;
    void onPitchBendRange(int semitones) override;
    void playNote(int note, int velocity, int channel) override;
    void applyControlValue(int index, float value) override;
    void tickControlGlides();
    int takeMidiActivity();
    // True from the first change of the sound after the current preset was loaded or saved until
    // the next load or save.
    bool isPresetModified() const { return presetModified.load(); }
    double getTempo() const { return tempo; }

    // Identity and host queries.
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    int32_t getVendorVersion() override;
    int32_t canDo(char* text) override;
    bool getOutputProperties(int32_t index, vst::VstPinProperties* properties) override;
    bool getProgramNameIndexed(int32_t category, int32_t index, char* text) override;
    bool copyProgram(int32_t destination) override;
    int32_t getMidiProgramName(int32_t channel, void* midiProgramName) override;
    int32_t getCurrentMidiProgram(int32_t channel, void* currentProgram) override;
    int32_t getMidiProgramCategory(int32_t channel, void* category) override;
    bool hasMidiProgramsChanged(int32_t channel) override;
    bool getMidiKeyName(int32_t channel, void* keyName) override;
    bool setViewPosition(int32_t x, int32_t y) override;
    void getViewPosition(int& x, int& y) const;
    bool sizeWindow(int width, int height) override;
    bool getHostVendorString(char* text) override;
    bool beginEdit(int index) override;
    bool endEdit(int index) override;
    intptr_t vendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) override;
    int32_t getChunk(void** data, bool isPreset) override;
    int32_t setChunk(void* data, int32_t byteSize, bool isPreset) override;
    virtual bool wantsEditorOffset() const { return false; }

    // Parameters and programs.
    void setParameter(int index, float value) override;
    float getParameter(int index) override;
    void setParameterAutomated(int index, float value) override;
    void setParameterInternal(int index, float value, ProgramRecord* record);
    float getParameterInternal(int index, const ProgramRecord* record);
    void setIntParameter(int index, int value) override;
    int getIntParameter(int index) override;
    void setProgram(int32_t program) override;
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    void getParameterName(int32_t index, char* text) override;
    void getParameterLabel(int32_t index, char* label) override;
    void getParameterDisplay(int32_t index, char* text) override;
    float getVu() override { return 0.5f; }
    void getParameterDisplayText(int index, char* text, int size) override;
    const char* getParameterLongName(int index) override;
    bool isContinuousParameter(int index) override;
    void selectLearnTarget(int index) override;
    int adaptProgram() override;
    // The current names from the preset path of a record; the caller holds the library's lock.
    void splitPresetPath(const ProgramRecord& record);
    ProgramRecord& getCurrentRecord() { return programs[curProgram]; }
    // The lock that keeps the program whole: a thread that holds it holds back what the audio
    // thread would change in the program, as any thread's copy of the record does.
    PresetPathLock& getProgramLock() { return presetPathLock; }
    // A copy of the current program: one sound, with the preset path and locator of the entry it
    // belongs to, never a mix of two writers'. Not for the audio thread.
    void copyCurrentRecord(ProgramRecord& copy);

    // Applies, on the audio thread at the start of an engine block, every parameter whose
    // value was stored since the last block.
    void applyPendingParameters();

    // A record a host gives (a chunk, an exchange) becomes the program's sound, every field brought
    // into range first: a choice of a sound, which no preset MIDI chose before it replaces.
    void placeHostRecord(ProgramRecord& incoming);
    void onProgramDataLoaded();
    void setMidiChannel(int channel);
    int getMidiChannel() const { return midiChannel.load(); }
    int loadCurrentPreset();

    // Preset library.
    void banksChanged() override;
    void subBanksChanged() override;
    void presetsChanged() override;
    bool isBankPresent(const char* bankName) override;
    BankImport importAutoloadBank(CCPFileIO* openBankFile, const std::string& origin, std::string& bankName,
                                  int waitMs) override;
    bool removeBank(const std::string& bankName) override;
    std::string getAutoloadFolder() override;
    ProductSettings* getProductSettings() override;
    void autoload(const StartWaitBudget& waits) override;
    bool hasBank(const char* bankName);
    bool bankHasSubBank(const char* subBankName, int bankIndex);
    bool bankHasSubBankPreset(const char* presetName, int bankIndex, int subBankIndex);
    int getNumBanks();
    // Hardware program dumps read from an open file become a new user bank; 0 on success, -1 else.
    int importVan5Sysex(CCPFileIO* file, const char* fileName);
    int importVsSysex(CCPFileIO* file, const char* fileName);
    int getNumSubBanks(int bankIndex);
    int getNumPresets(int bankIndex, int subBankIndex);
    int getCachedNumBanks() const { return bankCount; }
    int getCachedNumSubBanks() const { return subBankCount; }
    int getCachedNumPresets() const { return presetCount; }
    int getCurrentBankIndex() const { return bankIndex; }
    int getCurrentSubBankIndex() const { return subBankIndex; }
    int getCurrentPresetIndex() const { return presetIndex; }
    std::string getBankNameAt(int bank);
    std::string getSubBankNameAt(int bank, int subBank);
    std::string getPresetNameAt(int bank, int subBank, int preset);
    void copyBankName(char* buffer, int bank);
    void copySubBankName(char* buffer, int subBank, int bank);
    void copyPresetName(char* buffer, int preset, int bank, int subBank);
    // A name left null keeps its level's name: the toolbar gives the one it renames.
    void setCurrentNames(const char* bank, const char* subBank, const char* preset);
    // The whole current names, as a save gives them to the entries.
    void getCurrentNames(std::string& bank, std::string& subBank, std::string& preset);
    bool isBankWritable(int bank);
    void addPresetTreeListener(PresetTreeListener* listener);
    void removePresetTreeListener(PresetTreeListener* listener);
    void selectPresetAt(int bank, int subBank, int preset, bool load);
    void selectBank(int bank);
    void selectSubBank(int subBank);
    void selectPreset(int preset);
    // The key of the entry at these positions now (PresetDatabase::keyAt): what the editor carries
    // from the moment it shows an entry to the command that acts on it.
    EntryKey entryAt(int bank, int subBank = -1, int preset = -1);
    // The positions of the keyed entry now; false when it is no longer in the library.
    bool locateEntry(const EntryKey& key, int& bank, int& subBank, int& preset);
    // Loads the keyed preset; nothing when it is no longer in the library.
    void selectEntry(const EntryKey& preset);
    // Saves of the current sound into the loaded preset (its entries renamed to the current names
    // first), into a chosen preset, or into a new bank, a new sub-bank of a chosen bank or a new
    // preset of a chosen sub-bank: 0, or 1 when its preset file or an entry it makes could not be
    // written (the files they were to replace then stay as they were), kNameNotChanged when an
    // entry could not take its new name (the save then stops before it writes the preset, and the
    // entry keeps its name), kRenamedSoundNotSaved when the entries took their new names but the
    // preset file could not be written (the preset keeps its previous sound under the new names),
    // or kChangeRefused when nothing was written since another process kept the library busy, the
    // chosen entry is no longer in it or it is a factory preset; the user has been told so. The
    // deletes refuse the same way. A save or a delete reaches the keyed entry or nothing, whatever
    // the lists look like now.
    int saveCurrentPreset();
    static constexpr int kNameNotChanged = 2;
    static constexpr int kChangeRefused = 3;
    static constexpr int kRenamedSoundNotSaved = 4;
    int saveToPreset(const EntryKey& preset);
    int saveAsNewPreset(const EntryKey& subBank);
    int saveAsNewSubBank(const EntryKey& bank);
    int saveAsNewBank();
    // Whether a delete keeps the last preset of a sub-bank, the last sub-bank of a bank and the
    // last writable bank, as the toolbar's deletes do: checked under the hold, on the library as
    // read there, and refused with words where the entry is the last one.
    enum class DeleteRule
    {
        any,
        neverTheLast,
    };
    void deletePreset(const EntryKey& preset, DeleteRule rule = DeleteRule::any);
    void deleteSubBank(const EntryKey& subBank, DeleteRule rule = DeleteRule::any);
    void deleteBank(const EntryKey& bank, DeleteRule rule = DeleteRule::any);
    int exportBank(CCPFileIO* file);
    int exportSubBank(CCPFileIO* file);
    int exportPreset(CCPFileIO* file);
    // 0, kBankFileRefused, kBankNotStored or kBankLibraryBusy; the library is unchanged after a
    // failure. Every failure is told with "Import failed" and its reason, shown once the library's
    // lock is let go.
    int importBankFile(CCPFileIO* file);
    static constexpr int kBankFileRefused = -1;
    static constexpr int kBankNotStored = -2;
    // Another process kept the library for the whole wait: nothing was written.
    static constexpr int kBankLibraryBusy = -4;
    // The import, which shows nothing: a box made under the library's lock could wait for the
    // display's error trap that an editor's host call holds while it waits for that lock. The bank
    // is read, written and synced aside without the lock, which it takes for the one step that
    // makes the bank the library's, waiting at most waitMs for another process's hold of the
    // library. kBankFileCorrupted where importBankFile tells the user. bankName is told the name
    // the bank took in the library. A bank of the autoload folder takes the mark of its file
    // (origin) into its folder; an empty origin writes none.
    int storeBankFile(CCPFileIO* file, const std::string& origin, std::string& bankName, int waitMs);
    static constexpr int kBankFileCorrupted = -3;
    static void tellBankFileCorrupted();
    std::string getUserDataFolder();
    // True while the loader thread has preset work asked for or running: a snapshot of the library
    // to read, or a preset that MIDI put in place to announce to the host and the editor.
    bool isPresetLoadPending() const { return presetLoader.isBusy(); }
    // On the editor's thread, with no lock held: the user hears once of a preset whose file did not
    // open when it was loaded or chosen by MIDI, while its defaults still play.
    void tellUnreadPreset();

    // Sound map support.
    ProgramRecord* initPresetData(ProgramRecord* record) override;
    ProgramRecord* getCurrentPresetData(ProgramRecord* record) override;
    void setCurrentPresetData(const ProgramRecord* record) override;
    void releasePresetData(ProgramRecord* /*record*/) override {}
    void getMatrixFeatures(std::vector<float>& /*features*/, const ProgramRecord* /*record*/) override {}
    void notifyPresetChanged() override;
    void closeBrowserWindow() override;
    float getParameterValue(int index, const ProgramRecord* record) override;
    void setParameterValue(int index, ProgramRecord* record, float value) override;
    int nextPresetId(int id) override;
    int getCurrentPresetId() override;
    std::vector<PresetsWithoutId> getPresetsWithoutId() override;
    void loadPreset(int id) override;
    bool readPresetData(int id, ProgramRecord* record) override;
    std::string getPresetName(int id) override;
    std::string getBankName(int id) override;
    std::int16_t getPresetCategory(int id) override;
    ProductSettings* getFileContext() override { return getProductSettings(); }
    std::string getPresetCachePath() override;
    std::string getMapBackgroundPath(bool absolute) override;

    // Editor services.
    VanthorEditorInterface* getVanthorEditor() const { return editorInterface; }
    void flushPreferences();
    void processAssignmentRequests();
    ControlManager& getControlManager() { return controlManager; }
    CSynthEngine& getEngine() { return engine; }

    // Process-wide objects, shared by every instance of the process.
    static PresetDatabase* getPresetDatabase();
    static int getInstanceCount();

private:
    void initDefaults();
    // Sizes the engine's rate-dependent rings; only while the process lock is raised.
    void resizeEngineBuffers();
    void initJuceGui();
    void shutdownJuceGui();
    void applyParameter(int index);
    void applyEngineParameter(int index, float value);
    void applyDelayTime(int line, float value);
    int oscBFrequencyMode() const;
    // A selector set from outside MIDI (a control map, a host) moves the selection without loading:
    // on the audio thread through the selection queue, at its next take; else at once.
    void moveSelection(int index, float value);
    // MIDI program change and bank select, on the audio thread: the selection moves through the
    // library's snapshot, and the preset it reaches is copied out to be put in place at the start
    // of the next block walk.
    void selectFromMidi(int index, int value);
    // Audio thread: the queued moves of the selection taken in order, when the program's lock is
    // free; the selectors moved on this thread since join the queue first.
    void takeSelections();
    void takeSelectorMove(const SelectionQueue::Move& move, float* moved);
    void resolveMidiSelection(int level);
    void resolveWaitingSelection();
    void moveSelectionOn(const PresetSnapshot& snapshot, int level);
    void choosePresetOn(const PresetSnapshot& snapshot, bool resetsEngine);
    void applyChosenPreset();
    // The loader thread's work: the editor hears of a preset MIDI put in place, the process reads
    // what another process changed in the library, and the snapshot follows the library.
    void serveLoader();
    void announceMidiPreset();
    // The host hears of a preset MIDI put in place from the thread that delivered the MIDI, once
    // the callback's render is done: never from the loader thread, which a closing instance waits
    // for while the host may hold a lock of its own that the loader's call would wait for.
    void tellHostOfMidiPreset();
    void refreshSnapshot();
    void echoToEditor(int index, float value);
    void renderBlockWalk(float** outputs, int32_t sampleFrames, bool accumulate);
    bool holdsForPresetLoad();
    void readHostTempo();
    void selectFirstPreset(int bankIndex);
    int loadPresetFile(const ProgramSelection& at, std::uint64_t chosenAt, std::uint64_t generationBefore);
    // The "Parametres" file of the preset at these positions opened for reading (for an entry of
    // "All", the file of the preset it lists), with the preset's node; null when it does not open.
    // The caller holds the library's lock.
    CCPFileIO* openPresetFile(PresetDatabase& database, int bank, int subBank, int preset, CPreset*& presetNode);
    void applyLoadedRecord();

    // The program's sound and the selection. The record, what tells its sound apart and the
    // selection are written under presetPathLock, each step whole: a preset MIDI chose, a load, a
    // save's follow of the entry it wrote, a host's chunk. The audio thread only tries the lock.
    struct SoundCopy
    {
        ProgramRecord record;
        SoundIdentity identity;
    };
    SoundCopy takeSound();
    // The loaded entry and the current names become those of the sound in place, where another
    // sound has taken the record since they were taken (a preset MIDI put in place, a host's
    // chunk); not while a save works on the sound it took. The caller holds the library's lock.
    void adoptSound(const SoundCopy& copy);
    void catchUpWithSound();
    // The selection at these positions, wrapped into the library's counts now; the caller holds
    // the library's lock.
    ProgramSelection selectionInside(int bank, int subBank, int preset);
    // A choice of the selection (the editor's, a load's): a preset MIDI chose before it is not put
    // in place. Answers the selection's version; generation is told the sound's in place.
    std::uint64_t chooseSelection(const ProgramSelection& at, std::uint64_t* generation = nullptr);
    // The selection follows the entry of the sound it was worked out for (generation) to its place
    // now, unless another sound took the record, or a preset was chosen, since.
    void followSelection(const ProgramSelection& at, std::uint64_t generation);
    // Under presetPathLock: the indices and counts, and with them the record's selectors.
    void writeSelection(const ProgramSelection& at);
    void writeSelectors(const ProgramSelection& at);
    // A preset's sound read from the library, with its path and the locator of its entry, placed as
    // the program's, unless another sound took the record after generationBefore. Answers the
    // sound's generation, or 0 when it was not placed.
    std::uint64_t placePresetSound(ProgramRecord& incoming, const EntryLocator& locator, const EntryKey& entry,
                                   std::uint64_t chosenAt, std::uint64_t generationBefore);
    // A load at a selection that holds no preset (an empty library): the program's defaults are its
    // sound, still the entry's it had (its names stay), chosen at the load's selection; unless
    // another sound took the record after generationBefore. Answers the sound's generation, or 0
    // when it was not placed.
    std::uint64_t placeDefaults(ProgramRecord& incoming, std::uint64_t chosenAt, std::uint64_t generationBefore);
    // A change of the sound in place (the sound map's blend): the record keeps the path, locator
    // and selectors of its entry.
    void editSound(ProgramRecord& incoming);
    // Under presetPathLock: the incoming record takes the live record's path, locator and selectors.
    void keepEntryOfRecord(ProgramRecord& incoming);
    // After a save: the selection follows the entry the sound went into, and where it was written
    // the record takes that entry's path and locator and the sound becomes that entry's; nothing
    // where another sound took the record meanwhile, and no selection a preset was chosen at since.
    void settleSavedSound(const SoundCopy& saved, const EntryKey& entry, int bank, int subBank, int preset,
                          bool written);
    // The entry at these positions becomes the current and the loaded one, with its names.
    void takeEntryAt(int bank, int subBank, int preset);
    // The record's preset path from the current names; the caller holds the library's lock.
    void writeCurrentPath(ProgramRecord& record) const;
    // Every parameter of the program applied, the editor told, the host not; false for a program
    // number the instance does not have.
    bool applyProgram(int32_t program);
    // The host hears of every parameter it knows.
    void reportParametersToHost();
    int exportPart(CCPFileIO* file, int type);
    // What a save writes the sound into.
    enum class SaveKind
    {
        loaded,
        chosen,
        newPreset,
        newSubBank,
        newBank,
    };
    int saveSound(SaveKind kind, const EntryKey& chosen);
    // The loaded entry known by names that no entry of the library bears (a host project's): the
    // entries of those names, the levels the library lacks made with the sound; false when that
    // failed. made is keyed down to the level made (unset when nothing was).
    bool makeLoadedEntry(PresetDatabase& database, const CPreset& sound, EntryKey& made);
    // The selection follows the loaded entry after a change of the library; where it has gone,
    // the selection stays inside the lists, and the answer is false.
    bool followLoadedEntry();
    // The key of the loaded entry where the instance knows it by what a host project kept: the
    // folders of its locator, where the project carries one, checked against the loaded names;
    // else the one entry of the library that bears the loaded names. Never a guess: unset where
    // the locator's folders no longer hold the entry, and where several entries bear the names
    // (matches tells how many do, for a project without a locator).
    EntryKey resolveLoadedEntry(int* matches = nullptr);
    // The locator of the loaded entry as the library has it now; one of no folders (which stores
    // none) while the entry is not known.
    EntryLocator locatorOfLoadedEntry();
    // Follows a change of the library told to the listener.
    void followLibrary();
    void copyLoadedToCurrent();
    // The current names, and the entry they name, become the loaded ones: the entry the instance
    // works on from now.
    void copyCurrentToLoaded(const EntryKey& entry);
    void adaptLoadedProgram();
    float storedValue(int index) const;

    // First member: the process-wide objects outlive everything of the instance.
    os::ProcessUser processUser;
    CSynthEngine engine;
    CPatchRouter* router = nullptr;
    ControlManager controlManager;
    ProgramRecord* programs = nullptr;
    ProgramRecord chunkCopy {};
    int programCount = 0;
    int outputCount = 0;
    bool failed = false;
    // The autoload files of this start that were no bank files, told after the autoload.
    int corruptedAutoloadFiles = 0;

    std::atomic<bool> opened {false};
    // Raised at the end of the constructor: the loader thread does nothing before.
    std::atomic<bool> constructed {false};
    std::atomic<int> ready {0};
    double tempo = 120.0;
    std::atomic<int> midiActivity {0};
    std::atomic<int> editorNotification {0};
    std::atomic<int> reapply {0};
    std::atomic<bool> presetModified {false};
    MidiNoteQueue noteQueue;
    SelectionQueue selections;
    // The thread that last entered one of the audio callbacks, and the selectors moved on it
    // outside the queue (a level's bit set once its value is stored).
    std::atomic<std::thread::id> audioThread {};
    std::atomic<float> movedSelectors[3] {};
    std::atomic<int> movedSelectorLevels {0};
    // Audio thread only: the preset MIDI chose, and a selection made while the snapshot was stale
    // (its lowest level, and how many callbacks have waited for a fresh snapshot since).
    ChosenPreset chosenPreset;
    int waitingSelectionLevel = -1;
    int waitedCallbacks = 0;
    // A choice waiting for the loader's look at the library's change count: its lowest level, the
    // generation of the snapshot it was made on, and the number of the look.
    int unconfirmedLevel = -1;
    std::uint64_t unconfirmedGeneration = 0;
    std::uint64_t unconfirmedLook = 0;
    // Looks at the change count the audio thread has asked for, and the last one the loader began
    // after such a request and has finished.
    std::atomic<std::uint64_t> countLooksAsked {0};
    std::atomic<std::uint64_t> countLooksDone {0};
    bool hostToHearOfMidiPreset = false;
    // Set by the audio thread when it put a preset in place, taken by the loader thread.
    std::atomic<int> announceRequest {0};
    std::atomic<bool> announcedWithFile {false};
    // Set with the announce of a preset MIDI chose whose file did not open.
    std::atomic<bool> announcedUnread {false};
    PresetSnapshotSlot snapshotSlot;
    std::atomic<int> midiChannel {0};
    float firstFootSwitch = -1.0f;
    PendingParameters pending;

    // Written by the audio thread on MIDI bank select and program change, read everywhere.
    std::atomic<int> bankCount {0};
    std::atomic<int> subBankCount {0};
    std::atomic<int> presetCount {0};
    std::atomic<int> bankIndex {0};
    std::atomic<int> subBankIndex {0};
    std::atomic<int> presetIndex {0};
    // The current names the toolbar shows and the names of the loaded entry: read and written only
    // under the library's lock, each three of them at once.
    char bankName[kNameSize] {};
    char subBankName[kNameSize] {};
    char presetName[kNameSize] {};
    char loadedBankName[kNameSize] {};
    char loadedSubBankName[kNameSize] {};
    char loadedPresetName[kNameSize] {};
    // Held while the record takes a sound or its preset path and locator, while the selection
    // moves, and while the record is copied out; the audio thread only tries it.
    PresetPathLock presetPathLock;
    // Under presetPathLock: what tells the record's sound apart, and the selection's version, which
    // every choice of a preset moves on (MIDI's, the editor's, a host's chunk).
    SoundIdentity sound;
    std::uint64_t selectionVersion = 0;

    VanthorEditorInterface* editorInterface = nullptr;
    int viewX = 0;
    int viewY = 0;
    double semitoneRatio = 0.0;

    // The library's lock as this instance takes it. The host hears of a preset loaded under it
    // only once the thread's outermost hold has let it go: no host call is made under a lock of
    // ours, as the host may take a lock of its own there that another of its threads holds while
    // it waits for the library.
    class LibraryLock
    {
    public:
        explicit LibraryLock(VanthorV& owner);
        ~LibraryLock();

        LibraryLock(const LibraryLock&) = delete;
        LibraryLock& operator=(const LibraryLock&) = delete;

    private:
        VanthorV& owner;
        std::unique_lock<std::recursive_mutex> lock;
    };
    // How deep this instance's code holds the library's lock; changed only under that lock.
    int libraryLockDepth = 0;
    // Why a change was refused, shown to the user once the outermost hold of the library's lock
    // is let go (no dialog under a lock); changed only under that lock.
    const char* refusalToTell = nullptr;
    // The entry the instance works on (unset while it is known by the loaded names only), and
    // whether it has gone from the library: a save is then refused rather than making it again,
    // until another entry is loaded. Changed only under the lock.
    EntryKey loadedEntry;
    bool loadedEntryGone = false;
    // The generation of the sound the loaded entry and the current names were taken for.
    std::uint64_t loadedGeneration = 0;
    // Raised while a save works on the sound it took: the library's notifications of the save's
    // own steps leave the loaded entry and the names that sound's, whatever MIDI puts in place.
    bool savingSound = false;
    // The locator of the loaded entry that the host project carried, until another entry is loaded.
    std::optional<EntryLocator> loadedLocator;
    int refuseChange(const char* refusal);
    // A preset was loaded under the library's lock and the host has yet to hear of it; read and
    // changed only under that lock.
    bool programToTell = false;
    // What the user is to hear of a preset whose file did not open, and the generation of the
    // defaults it gave: changed only under the library's lock. unreadToTell is raised with it.
    void noteUnreadPreset();
    std::string unreadPreset;
    std::uint64_t unreadGeneration = 0;
    std::atomic<bool> unreadToTell {false};

    // Last member: its thread is stopped first thing in the destructor, before anything it uses
    // goes away.
    PresetLoader presetLoader {[this] { serveLoader(); }};
};

vst::AudioEffect* createEffectInstance(vst::HostCallback audioMaster);
