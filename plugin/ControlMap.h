#pragma once

#include "plugin/CircularFifo.h"
#include "plugin/ControlMapEntry.h"
#include "plugin/ControlMapInterface.h"
#include "plugin/SaveableInterface.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

// A named set of controller bindings. Controller kinds: 0 none, 1 MIDI controller, 2 NRPN
// (number 128 + NRPN number). A parameter is bound to at most one controller; several parameters
// may share one. All maps of the process share one lock (getLock).
class ControlMap final : public ControlMapInterface, public SaveableInterface
{
public:
    // A MIDI-learn result waiting for the UI thread.
    struct AssignmentRequest
    {
        int kind = 0;
        int number = -1;
        int param = -1;
        float value = 0.0f;
    };

    using Key = std::pair<int, int>;

    static constexpr int kKindNone = 0;
    static constexpr int kKindController = 1;
    static constexpr int kKindNrpn = 2;
    static constexpr int kRequestCapacity = 16;

    ControlMap(int id, const juce::String& name);
    ControlMap(const ControlMap& other);
    ControlMap& operator=(const ControlMap& other);

    // The lock shared by every map of the process.
    static std::recursive_mutex& getLock();

    void requestAssignment(int kind, int number, int param, float value) override;
    void handleController(ControlGlideMap* glides, int kind, int number, float value) override;
    void processAssignmentRequests(ControlGlideMap* glides) override;
    bool loadFromXml(const juce::File& file) override;
    bool saveToFile(const juce::File& file) override;

    void assign(int kind, int number, int param);
    void removeAssignment(int kind, int number, int param);
    void removeParam(int param);
    void clear();

    // param < 0: the first entry of the controller. Null when absent. The caller holds the lock.
    ControlMapEntry* findEntry(int kind, int number, int param);

    void setEntryMin(int kind, int number, int param, float value);
    void setEntryMax(int kind, int number, int param, float value);
    float getEntryMin(int kind, int number, int param);
    float getEntryMax(int kind, int number, int param);

    bool isParamMappedTo(int kind, int number, int param) const;
    int getNumberForParam(int param) const;
    int getTypeForParam(int param) const;

    // Parameters that have a binding, ascending.
    template <typename Fn>
    void forEachParam(Fn&& fn) const
    {
        for (const auto& [param, key] : paramIndex)
        {
            fn(param);
        }
    }

    int getId() const { return id; }
    void setId(int newId) { id = newId; }
    juce::String getName() const { return name; }
    void setName(const juce::String& newName) { name = newName; }

private:
    void eraseEntryOf(int param);

    std::multimap<Key, ControlMapEntry> entries;
    std::map<int, Key> paramIndex;
    int id;
    juce::String name;
    CircularFifo<AssignmentRequest, kRequestCapacity> requests;
};

// The process-wide map with id -1 that stands in wherever no map is found. Never written.
std::shared_ptr<ControlMap> getEmptyControlMap();

// Drops the process-wide empty map; holders keep theirs alive.
void releaseEmptyControlMap();
