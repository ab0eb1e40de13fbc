/*
 * Connects controller input and the configuration menu to one current map, taken from the
 * repository, and to this instance's glides. A learn request goes from learnFromMidi into the
 * map's queue, and processAssignmentRequests later turns it into a binding with a glide, which
 * handleController aims and tickGlides advances. Adopting a map rebuilds the glides, so both list
 * the same parameters. Another instance can remove the current map from the repository, so the
 * methods that edit or query it call revalidateCurrentMap first, under the lock.
 */
#include "plugin/ControlManager.h"

#include "plugin/ControlMapAlreadyExists.h"
#include "plugin/ControlMapNotFound.h"

namespace
{
// Held while calling into the current map, which takes its own lock: code that needs both must
// take this one first.
std::recursive_mutex gManagerLock;

using ScopedLock = std::lock_guard<std::recursive_mutex>;
using TryLock = std::unique_lock<std::recursive_mutex>;
} // namespace

ControlManager::ControlManager(MidiNRPNListener* listener)
    : MidiNRPNHandler(listener), repository(Repository::getInstance())
{
}

ControlManager::~ControlManager() = default;

std::recursive_mutex& ControlManager::getLock()
{
    return gManagerLock;
}

void ControlManager::setCurrentMap(std::shared_ptr<ControlMap> map)
{
    currentMap = std::move(map);
    // The rebuilt glides start inactive, so a movement under way stops where it is.
    glides.rebuildFrom(currentMap.get());
}

void ControlManager::revalidateCurrentMap()
{
    // The shared empty map is not stored, so it is let through before it could fail the holds test
    // and be swapped for the default.
    if (currentMap == nullptr || currentMap == getEmptyControlMap() || repository->holds(currentMap.get()))
    {
        return;
    }
    std::shared_ptr<ControlMap> fallback = repository->getCurrent();
    if (fallback == nullptr)
    {
        currentMap.reset();
        // rebuildFrom ignores a null map, so the glides are cleared directly.
        glides.clear();
        return;
    }
    setCurrentMap(std::move(fallback));
}

// The process-wide empty map stands for a map that is not stored: what is learned there would
// never be written, so it counts as none.
bool ControlManager::adoptDefaultMap()
{
    revalidateCurrentMap();
    // After the revalidation a current map is either stored or the shared empty one; this test
    // turns the empty one away.
    if (currentMap != nullptr && repository->holds(currentMap.get()))
    {
        return true;
    }
    std::shared_ptr<ControlMap> defaultMap = repository->getCurrent();
    if (defaultMap == nullptr)
    {
        return false;
    }
    setCurrentMap(std::move(defaultMap));
    return true;
}

bool ControlManager::prepareLearning()
{
    ScopedLock hold(gManagerLock);
    return adoptDefaultMap();
}

void ControlManager::learnFromMidi(int kind, int number, float value)
{
    TryLock hold(gManagerLock, std::try_to_lock);
    if (!hold.owns_lock() || currentMap == nullptr)
    {
        return;
    }
    // A turning knob sends many messages: the first queues a request and caches its number, so
    // those that follow with that number end here.
    if (!learning.load(std::memory_order_relaxed) || learnTarget < 0
        || currentMap->isParamMappedTo(kind, number, learnTarget) || number == cachedNumber)
    {
        return;
    }
    // Only queued, since the binding itself inserts into the map's containers, which is no work
    // for the audio thread.
    currentMap->requestAssignment(kind, number, learnTarget, value);
    cachedNumber = number;
    cachedKind = kind;
}

void ControlManager::handleController(int kind, int number, float value)
{
    TryLock hold(gManagerLock, std::try_to_lock);
    if (hold.owns_lock() && currentMap != nullptr)
    {
        // This only aims the glides; the parameters move when tickGlides passes the values on.
        currentMap->handleController(&glides, kind, number, value);
    }
}

void ControlManager::tickGlides(ControlMapHandler* handler)
{
    // A pass that misses the lock only delays the glides by a step, as their state is kept.
    TryLock hold(gManagerLock, std::try_to_lock);
    if (hold.owns_lock() && currentMap != nullptr)
    {
        glides.tick(handler);
    }
}

void ControlManager::selectLearnTarget(int param)
{
    ScopedLock hold(gManagerLock);
    if (!adoptDefaultMap())
    {
        return;
    }
    learnTarget = param;
    // A parameter bound to controller 7 caches 7 and its kind, so setMin and setMax edit that
    // entry; an unbound one caches -1 and 0, which sends them to the pending values.
    cachedNumber = currentMap->getNumberForParam(param);
    cachedKind = currentMap->getTypeForParam(param);
}

void ControlManager::processAssignmentRequests()
{
    ScopedLock hold(gManagerLock);
    revalidateCurrentMap();
    if (currentMap != nullptr)
    {
        currentMap->processAssignmentRequests(&glides);
    }
}

void ControlManager::assign(int kind, int number, int param)
{
    ScopedLock hold(gManagerLock);
    revalidateCurrentMap();
    if (currentMap == nullptr)
    {
        return;
    }
    currentMap->assign(kind, number, param);
    cachedNumber = number;
    cachedKind = kind;
    // Without a glide, setTarget would ignore the values that arrive for the new binding.
    glides.add(param);
}

void ControlManager::forget(int param)
{
    ScopedLock hold(gManagerLock);
    revalidateCurrentMap();
    if (currentMap == nullptr)
    {
        return;
    }
    currentMap->removeParam(param);
    // Back to the unbound state: the pending range applies again, and learnFromMidi no longer
    // skips the number that was cached.
    cachedNumber = -1;
    cachedKind = 0;
    glides.remove(param);
}

void ControlManager::setMin(float value)
{
    ScopedLock hold(gManagerLock);
    revalidateCurrentMap();
    if (currentMap == nullptr)
    {
        return;
    }
    // Kind 0 or a negative number means that no controller is cached, so no entry could take the
    // value; it is then kept for getMin to return.
    if (cachedKind != 0 && cachedNumber >= 0)
    {
        currentMap->setEntryMin(cachedKind, cachedNumber, learnTarget, value);
    }
    else
    {
        pendingMin = value;
    }
}

void ControlManager::setMax(float value)
{
    ScopedLock hold(gManagerLock);
    revalidateCurrentMap();
    if (currentMap == nullptr)
    {
        return;
    }
    if (cachedKind != 0 && cachedNumber >= 0)
    {
        currentMap->setEntryMax(cachedKind, cachedNumber, learnTarget, value);
    }
    else
    {
        pendingMax = value;
    }
}

float ControlManager::getMin(int kind, int number, int param)
{
    ScopedLock hold(gManagerLock);
    revalidateCurrentMap();
    // A negative param would match the first entry of the controller inside ControlMap, so it gets
    // the pending value instead.
    if (currentMap != nullptr && kind != 0 && number >= 0 && param >= 0)
    {
        return currentMap->getEntryMin(kind, number, param);
    }
    return pendingMin;
}

float ControlManager::getMax(int kind, int number, int param)
{
    ScopedLock hold(gManagerLock);
    revalidateCurrentMap();
    if (currentMap != nullptr && kind != 0 && number >= 0 && param >= 0)
    {
        return currentMap->getEntryMax(kind, number, param);
    }
    return pendingMax;
}

int ControlManager::getControllerNumber(int param)
{
    ScopedLock hold(gManagerLock);
    revalidateCurrentMap();
    return currentMap != nullptr ? currentMap->getNumberForParam(param) : -1;
}

int ControlManager::getControllerType(int param)
{
    ScopedLock hold(gManagerLock);
    revalidateCurrentMap();
    return currentMap != nullptr ? currentMap->getTypeForParam(param) : 0;
}

bool ControlManager::isCurrentMap(const std::shared_ptr<ControlMap>& map)
{
    ScopedLock hold(gManagerLock);
    revalidateCurrentMap();
    // Compared by id, not by address, so a separate copy that carries the same id counts as the
    // current map.
    return currentMap != nullptr && map != nullptr && currentMap->getId() == map->getId();
}

int ControlManager::getCurrentMapId()
{
    ScopedLock hold(gManagerLock);
    revalidateCurrentMap();
    return currentMap != nullptr ? currentMap->getId() : -1;
}

juce::String ControlManager::getCurrentMapName()
{
    ScopedLock hold(gManagerLock);
    revalidateCurrentMap();
    return currentMap != nullptr && repository->holds(currentMap.get()) ? currentMap->getName() : juce::String();
}

void ControlManager::bindRepositoryFolder(const juce::String& path)
{
    repository->setFolder(path);
    makeDefaultMapCurrent();
}

void ControlManager::makeDefaultMapCurrent()
{
    // Done before taking the manager lock, since the audio calls of all managers skip their work
    // while it is held.
    if (repository->getMapCount() == 0)
    {
        const juce::String name = repository->nameFreeOfUnreadableFiles(kDefaultMapName);
        try
        {
            repository->add(name, ControlMap(repository->findFreeId(), name));
        }
        catch (const ControlMapAlreadyExists&)
        {
            // Another instance made it in the meantime.
        }
    }
    ScopedLock hold(gManagerLock);
    // The default is asked for again, so the outcome is the same whether this instance or another
    // one stored the map.
    if (std::shared_ptr<ControlMap> defaultMap = repository->getCurrent())
    {
        setCurrentMap(std::move(defaultMap));
    }
}

void ControlManager::loadMap(const juce::String& name)
{
    ScopedLock hold(gManagerLock);
    setCurrentMap(repository->findMap(name));
}

void ControlManager::loadMapById(int id)
{
    ScopedLock hold(gManagerLock);
    setCurrentMap(repository->findMap(repository->getNameForId(id)));
}

void ControlManager::createMap(const juce::String& name)
{
    const int id = repository->findFreeId();
    if (!repository->contains(name))
    {
        try
        {
            repository->add(name, ControlMap(id, name));
        }
        catch (const ControlMapAlreadyExists&)
        {
            // Another instance stored the name in the meantime: that map is taken over below.
            // A name that is not stored belongs to a map file that could not be read.
            if (!repository->contains(name))
            {
                throw;
            }
        }
    }
    ScopedLock hold(gManagerLock);
    setCurrentMap(repository->findMap(name));
    // A name that was already stored is reused: its map becomes current and loses its entries, so
    // the configuration starts empty either way.
    currentMap->clear();
}

void ControlManager::saveMapAs(const juce::String& name)
{
    const int id = repository->findFreeId();
    std::unique_ptr<ControlMap> copy;
    {
        // Copied under the manager lock: the audio thread may be queueing learn requests into it.
        ScopedLock hold(gManagerLock);
        revalidateCurrentMap();
        // The shared empty map stands in when there is no current one, so saving then stores a
        // configuration without bindings.
        copy = std::make_unique<ControlMap>(currentMap != nullptr ? *currentMap : *getEmptyControlMap());
    }
    // The copy gets its own id and name before it is stored; the map it was taken from keeps both.
    copy->setId(id);
    copy->setName(name);
    // A refused name throws here, before the copy could become current.
    repository->add(name, *copy);
    ScopedLock hold(gManagerLock);
    setCurrentMap(repository->findMap(name));
}

bool ControlManager::deleteCurrentMap()
{
    ScopedLock hold(gManagerLock);
    revalidateCurrentMap();
    if (currentMap == nullptr)
    {
        return false;
    }
    try
    {
        repository->remove(currentMap->getName());
    }
    catch (const ControlMapNotFound&)
    {
        return false;
    }
    // Other instances that still have the removed map keep it alive through their shared_ptr and
    // move to the default at their next revalidateCurrentMap.
    std::shared_ptr<ControlMap> next = repository->getCurrent();
    if (next == nullptr)
    {
        currentMap.reset();
        glides.clear();
        return true;
    }
    setCurrentMap(std::move(next));
    return true;
}

int ControlManager::getMapCount() const
{
    return repository->getMapCount();
}

std::shared_ptr<ControlMap> ControlManager::findMap(const juce::String& name) const
{
    return repository->findMap(name);
}

std::shared_ptr<ControlMap> ControlManager::getDefaultMap() const
{
    // What the repository calls its current map is the default offered to the instances; the map
    // this instance works with is currentMap.
    return repository->getCurrent();
}

int ControlManager::getDefaultMapId() const
{
    const std::shared_ptr<ControlMap> defaultMap = getDefaultMap();
    return defaultMap != nullptr ? defaultMap->getId() : -1;
}

juce::StringArray ControlManager::getMapNames() const
{
    return repository->getNames();
}
