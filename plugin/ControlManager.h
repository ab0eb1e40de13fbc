#pragma once

#include "plugin/ControlGlideMap.h"
#include "plugin/ControlMap.h"
#include "plugin/ControlMapRepository.h"
#include "plugin/MidiNRPNHandler.h"
#include "plugin/RefCountedSingleton.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <mutex>

class ControlMapHandler;
class MidiNRPNListener;

// One plug-in instance's front-end to the control maps: MIDI learn, controller application with
// glides, and the configuration menu. All managers of the process share one lock; the audio
// thread only tries it (learnFromMidi, handleController, tickGlides) and skips its work when it
// is busy.
class ControlManager : public MidiNRPNHandler
{
public:
    explicit ControlManager(MidiNRPNListener* listener);
    virtual ~ControlManager();

    ControlManager(const ControlManager&) = delete;
    ControlManager& operator=(const ControlManager&) = delete;

    // The RPN/NRPN parser of the base (controller, 0..127 value).
    using MidiNRPNHandler::handleController;

    // The lock shared by every manager of the process.
    static std::recursive_mutex& getLock();

    // Audio thread.
    void learnFromMidi(int kind, int number, float value);
    void handleController(int kind, int number, float value);
    void tickGlides(ControlMapHandler* handler);
    void tickGlides(ControlMapHandler& handler) { tickGlides(&handler); }

    // UI thread: learning.
    void setLearning(bool on) { learning.store(on, std::memory_order_relaxed); }
    bool isLearning() const { return learning.load(std::memory_order_relaxed); }
    // Learning writes into a stored map: without one current, the repository's default becomes
    // current. True when a stored map is current (false only while no map is stored).
    bool prepareLearning();
    // With a stored map current (see prepareLearning): the parameter learned from now on.
    void selectLearnTarget(int param);
    int getLearnTarget() const { return learnTarget; }
    void processAssignmentRequests();
    void assign(int kind, int number, int param);
    void forget(int param);
    void setMin(float value);
    void setMax(float value);
    float getMin(int kind, int number, int param);
    float getMax(int kind, int number, int param);
    int getControllerNumber(int param);
    int getControllerType(int param);

    // UI and host threads: configurations.
    // Binds the repository to the control folder (once per repository) and makes its default
    // map current (see makeDefaultMapCurrent).
    void bindRepositoryFolder(const juce::String& path);
    // Makes the repository's default map current; when no map is stored at all, the
    // configuration kDefaultMapName is made first, and it becomes the default. When a map file
    // that could not be read has that name, the configuration takes the next free one
    // ("Default 2", "Default 3", ...).
    void makeDefaultMapCurrent();
    bool isCurrentMap(const std::shared_ptr<ControlMap>& map);
    // Id of the current map, -1 when there is none (or it has none).
    int getCurrentMapId();
    // Name of the current map when it is a stored one, else an empty text.
    juce::String getCurrentMapName();
    void loadMap(const juce::String& name);
    void loadMapById(int id);
    // Throws ControlMapNameInvalid for a name that cannot be a map's file name, and
    // ControlMapAlreadyExists for the name of a map file that could not be read.
    void createMap(const juce::String& name);
    // Throws ControlMapAlreadyExists, or ControlMapNameInvalid for an unusable name.
    void saveMapAs(const juce::String& name);
    // False (and nothing changed) when the current map is not a stored one.
    bool deleteCurrentMap();
    int getMapCount() const;
    std::shared_ptr<ControlMap> findMap(const juce::String& name) const;
    std::shared_ptr<ControlMap> getDefaultMap() const;
    // Id of the repository's default map, -1 when there is none.
    int getDefaultMapId() const;
    juce::StringArray getMapNames() const;

    // The configuration made where none is stored.
    static constexpr const char* kDefaultMapName = "Default";

private:
    using Repository = RefCountedSingleton<ControlMapRepository>;

    // Under the manager lock: makes map current and gives its parameters fresh glides.
    void setCurrentMap(std::shared_ptr<ControlMap> map);
    // Under the manager lock: a map that another instance removed from the repository is
    // replaced by the repository's default before it is used again.
    void revalidateCurrentMap();
    // Under the manager lock: prepareLearning.
    bool adoptDefaultMap();

    int learnTarget = -1;
    int cachedNumber = -1;
    int cachedKind = 0;
    float pendingMin = 0.0f;
    float pendingMax = 1.0f;
    std::shared_ptr<ControlMap> currentMap;
    std::atomic<bool> learning {false};
    ControlGlideMap glides;
    Repository::Ptr repository;
};
