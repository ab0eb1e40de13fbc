#include "plugin/VanthorV.h"

#include "platform/os/CriticalSection.h"
#include "platform/os/LastingObject.h"
#include "platform/os/SystemFolders.h"
#include "platform/vstgui/DisplayErrorTrap.h"
#include "plugin/VanthorEditorInterface.h"
#include "plugin/PresetSnapshotCache.h"
#include "plugin/jucePreferencesManagerImplementation.h"
#include "presets/FileSystemNames.h"
#include "presets/PresetDatabase.h"
#include "presets/ProductSettings.h"
#include "presets/StartWaitBudget.h"
#include "soundmap/CMapLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <optional>

namespace
{

constexpr int32_t kUniqueId = vst::fourCC('V', 't', 'q', '3');
constexpr int kTooltipDelayMs = 300;

// What the first instance of the process creates and the last one deletes. The instance lock
// guards the count and the shared pointers.
struct ProcessWideObjects
{
    os::CriticalSection instanceLock;
    os::CriticalSection autoloadLock;
    int instanceCount = 0;
    PresetDatabase* database = nullptr;
    PresetSnapshotCache snapshots;
    ProductSettings* settings = nullptr;
    juce::TooltipWindow* tooltipWindow = nullptr;
};

ProcessWideObjects& shared()
{
    static const os::LastingObject<ProcessWideObjects> objects(new ProcessWideObjects());
    return *objects;
}

// Made by the first instance that brings the GUI layer up, and kept until the process ends.
CMapLookAndFeel& lookAndFeel()
{
    static CMapLookAndFeel* const made = new CMapLookAndFeel();
    return *made;
}

// The user data folder as a JUCE file; false, with a line in the log, when its path is not text
// that JUCE can take: the control maps and the preferences then stay in memory.
bool userDataFolder(juce::File& folder)
{
    const std::string path = os::SystemFolders::getUserDataFolder();
    if (FileSystemNames::toFile(path, folder))
        return true;
    juce::Logger::writeToLog("The user data folder cannot be used, its path is not UTF-8: "
                             + juce::String(FileSystemNames::printable(path)));
    return false;
}

// Each variable that would name a folder of ours but holds a relative path, which the folders
// leave aside as if it were unset.
void logIgnoredFolderVariables()
{
    for (const std::string& name : os::SystemFolders::getIgnoredVariables())
    {
        const char* value = std::getenv(name.c_str());
        juce::Logger::writeToLog("The environment variable " + juce::String(name)
                                 + " holds a relative path, so it is ignored as if it were unset: "
                                 + FileSystemNames::printablePath(value != nullptr ? value : ""));
    }
}

} // namespace

vst::AudioEffect* createEffectInstance(vst::HostCallback audioMaster)
{
    if (audioMaster == nullptr || audioMaster(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0) == 0)
        return nullptr;
    VanthorV* instance = new (std::nothrow) VanthorV(audioMaster);
    if (instance != nullptr && instance->creationFailed())
    {
        delete instance;
        return nullptr;
    }
    return instance;
}

VanthorV::VanthorV(vst::HostCallback audioMaster)
    : vst::AudioEffectX(audioMaster, kNumPrograms, kNumParams), controlManager(this)
{
    midiChannel = 0;
    ready = 0;
    firstFootSwitch = -1.0f;
    viewX = 0;
    viewY = 0;
    semitoneRatio = std::pow(2.0, 1.0 / 12.0);

    ProcessWideObjects& objects = shared();
    juce::File userData;
    const bool hasUserData = userDataFolder(userData);
    // What the start waits for other processes, for the library's lock and the autoload's, comes
    // out of one budget.
    const StartWaitBudget startWaits;
    {
        os::ScopedLock lock(objects.instanceLock);
        if (objects.database == nullptr)
        {
            initJuceGui();
            if (objects.settings == nullptr)
            {
                logIgnoredFolderVariables();
                objects.settings = new ProductSettings("Vanthor-V2", "VANTHORV");
                objects.settings->setRegistryInfo("Software\\Veltane\\Vanthor-V2",
                                                  "Your Vanthor-V2 is not correcty installed");
                objects.settings->setBankFileInfo(".vanvbank", "Vanthor-V2 Preset File (*.vanvbank)|*.vanvbank||");
                if (hasUserData)
                {
                    const juce::File controlFolder = userData.getChildFile(objects.settings->getControlFolder());
                    controlFolder.createDirectory();
                    controlManager.bindRepositoryFolder(controlFolder.getFullPathName());
                }
            }
            objects.database = new PresetDatabase(objects.settings, startWaits.leftMs());
        }
        if (hasUserData)
            jucePreferencesManagerImplementation::getInstance().load(
                userData.getChildFile("VanthorV.prefs").getFullPathName());
        ++objects.instanceCount;
    }

    editorInterface = createVanthorEditor(this);
    if (editorInterface == nullptr || getEditor() == nullptr)
    {
        failed = true;
        return;
    }

    {
        os::ScopedLock lock(objects.autoloadLock);
        autoload(startWaits);
    }
    for (; corruptedAutoloadFiles > 0; --corruptedAutoloadFiles)
        tellBankFileCorrupted();

    addParameterRange(0, 107, 3);
    addParameterRange(108, 155, 2);
    addParameterRange(156, 204, 2);

    programCount = kNumPrograms;
    programs = new ProgramRecord[kNumPrograms]();
    for (int i = 0; i < kNumPrograms; ++i)
        resetProgramRecord(programs[i]);
    {
        // The program's defaults are its first sound, of no entry yet: the instance knows it by
        // the names it has, none before a preset is loaded.
        const LibraryLock lock(*this);
        const std::lock_guard<PresetPathLock> program(presetPathLock);
        sound = {1, EntryKey(), selectionVersion};
        loadedGeneration = sound.generation;
    }
    outputCount = kNumOutputs;
    sampleRate = 44100.0f;

    setNumInputs(2);
    setNumOutputs(kNumOutputs);
    setUniqueID(kUniqueId);
    canProcessReplacing();
    programsAreChunks();
    isSynth();

    initDefaults();
    curProgram = 0;
    editorNotification = 1;

    selectFirstPreset(0);
    selectFirstPreset(getNumBanks() - 1);
    {
        // The library tells the instance of its changes only once it is whole, from whatever thread
        // made them; what changed since the first preset was chosen is followed here, as it would
        // have been told.
        const LibraryLock lock(*this);
        objects.database->addListener(this);
        followLibrary();
    }
    // The first program change may come with the first block: the library is read ahead now.
    refreshSnapshot();
    constructed = true;
}

VanthorV::~VanthorV()
{
    // No change of the library reaches the instance once it begins to go: a thread telling one
    // has done so when the listener is removed.
    ProcessWideObjects& objects = shared();
    if (objects.database != nullptr)
        objects.database->removeListener(this);
    presetLoader.stop();

    delete[] programs;
    programs = nullptr;
    engine.freeBuffers();

    // Every JUCE component must be gone before the GUI layer of the last instance shuts down,
    // so the editor goes first rather than with the base class.
    delete editor;
    editor = nullptr;
    editorInterface = nullptr;

    os::ScopedLock lock(objects.instanceLock);
    if (--objects.instanceCount == 0)
    {
        jucePreferencesManagerImplementation::getInstance().flush();
        if (objects.database != nullptr)
            objects.database->clearLists();
        objects.snapshots.clear();
        delete objects.database;
        delete objects.settings;
        objects.database = nullptr;
        objects.settings = nullptr;
        shutdownJuceGui();
    }
}

void VanthorV::serveLoader()
{
    if (!constructed.load())
        return;
    if (announceRequest.exchange(0) != 0)
        announceMidiPreset();
    // Another process's change is read here, off the host's threads. A look at the change count
    // that the audio thread asked for before this one began is answered once it is done.
    const std::uint64_t asked = countLooksAsked.load();
    PresetDatabase* database = getPresetDatabase();
    if (database != nullptr && database->syncWithOtherInstances(asked != countLooksDone.load()))
        countLooksDone.store(asked);
    refreshSnapshot();
}

// Publishes the process's current snapshot of the library to this instance's audio thread when
// the library has changed since the one it holds was read. None is read while the process is
// behind another process's change: it would be stale at once.
void VanthorV::refreshSnapshot()
{
    PresetDatabase* database = getPresetDatabase();
    if (database == nullptr || PresetDatabase::isBehindOtherInstances()
        || snapshotSlot.getPublishedGeneration() == PresetDatabase::getGeneration())
        return;
    snapshotSlot.publish(shared().snapshots.get(*database));
}

void VanthorV::initDefaults()
{
    sampleRate = 44100.0f;
    engine.init();
    router = engine.getPatchRouter();
    ready = 1;
    noteQueue.clear();
    tempo = 120.0;
}

void VanthorV::initJuceGui()
{
    ProcessWideObjects& objects = shared();
    juce::initialiseJuce_GUI();
    objects.tooltipWindow = new juce::TooltipWindow(nullptr, kTooltipDelayMs);
    juce::Font::setFallbackFontName("Verdana");
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel());
}

void VanthorV::shutdownJuceGui()
{
    ProcessWideObjects& objects = shared();
    {
        // The windows still shown (a tooltip, say) go outside the host's calls into the editor,
        // and may be gone already: their X errors are caught as in those calls. With none shown
        // there is nothing to ask of the display.
        juce::Desktop& desktop = juce::Desktop::getInstance();
        std::optional<DisplayErrorTrap> trap;
        if (desktop.getNumComponents() > 0)
            trap.emplace();
        if (objects.tooltipWindow != nullptr)
        {
            objects.tooltipWindow->removeFromDesktop();
            delete objects.tooltipWindow;
            objects.tooltipWindow = nullptr;
        }
        for (int n = desktop.getNumComponents(); n > 0; --n)
            if (juce::Component* component = desktop.getComponent(0))
            {
                component->removeFromDesktop();
                delete component;
            }
    }
    juce::shutdownJuce_GUI();
}

void VanthorV::setSampleRate(float rate)
{
    AudioEffectX::setSampleRate(rate);
    raiseProcessLock();
    engine.setSampleRate(rate);
    resizeEngineBuffers();
    lowerProcessLock();
}

void VanthorV::setBlockSize(int32_t size)
{
    AudioEffectX::setBlockSize(size);
}

void VanthorV::resume()
{
    raiseProcessLock();
    resizeEngineBuffers();
    lowerProcessLock();
}

void VanthorV::resizeEngineBuffers()
{
    // Re-sizing frees the rings a render reads. The raised process lock keeps renders out; one
    // still inside after the bounded wait keeps the rings as they are (times shortened to fit)
    // until the next resume.
    if (!isCallbackInside())
        engine.resizeBuffers();
}

void VanthorV::onProgramDataLoaded()
{
    {
        // The names and the locator come from one whole copy of the record: the instance works on
        // the entry the host's record names (adoptSound).
        const LibraryLock lock(*this);
        catchUpWithSound();
    }
    setProgram(0);

    const float stored = getCurrentRecord().getFloatAt(ProgramRecord::kMidiChannelOffset);
    int channel = std::isfinite(stored) && stored >= 0.0f && stored < 17.0f ? (int)stored : 0;
    midiChannel = channel;
    getCurrentRecord().setFloatAt(ProgramRecord::kMidiChannelOffset, (float)channel);
    if (VanthorEditorInterface* vanthorEditor = getVanthorEditor())
        vanthorEditor->showMidiChannel(channel);
}

void VanthorV::setMidiChannel(int channel)
{
    if (channel == midiChannel.load())
        return;
    // Through the note ring: the render releases every voice when it reads the all-notes-off.
    router->queueNoteEvent(4, -1, 0);
    if (VanthorEditorInterface* vanthorEditor = getVanthorEditor())
        vanthorEditor->noteOff(-1);
    getCurrentRecord().setFloatAt(ProgramRecord::kMidiChannelOffset, (float)channel);
    midiChannel = channel;
}

void VanthorV::flushPreferences()
{
    jucePreferencesManagerImplementation::getInstance().flush();
}

void VanthorV::processAssignmentRequests()
{
    controlManager.processAssignmentRequests();
}

PresetDatabase* VanthorV::getPresetDatabase()
{
    return shared().database;
}

int VanthorV::getInstanceCount()
{
    os::ScopedLock lock(shared().instanceLock);
    return shared().instanceCount;
}

ProductSettings* VanthorV::getProductSettings()
{
    return shared().settings;
}
