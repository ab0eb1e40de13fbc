/*
 * Binds controllers to parameters and turns a controller value into glide targets. Two containers
 * describe the bindings: entries, ordered by kind and number, may hold several parameters per
 * controller, while paramIndex leads from a parameter back to its one controller, so edits must
 * change both. Learn requests wait in a queue until processAssignmentRequests makes bindings of
 * them. The bindings are read from and written to XML with one element per controller. One lock
 * serves the maps of the process, and handleController only tries it.
 */
#include "plugin/ControlMap.h"

#include "platform/os/LastingObject.h"
#include "plugin/ControlGlideMap.h"
#include "plugin/ParameterCatalogue.h"
#include "plugin/XmlFileReader.h"
#include "plugin/XmlFileWriter.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <mutex>

namespace
{
// Recursive because loadFromXml holds it while assign, setEntryMin and setEntryMax take it again.
std::recursive_mutex gMapLock;

// Separate from gMapLock, so fetching the empty map does not wait for a map file being read or
// written.
std::mutex gEmptyMapLock;

// Where the process-wide empty map is kept while it exists.
std::shared_ptr<ControlMap>& emptyMapSlot()
{
    // Built at the first call, so code running during static initialisation can already use the
    // slot.
    static const os::LastingObject<std::shared_ptr<ControlMap>> slot(new std::shared_ptr<ControlMap>());
    return *slot;
}

// Indexed by the kind value, so the order must match kKindNone, kKindController and kKindNrpn;
// loadFromXml compares against the same words.
const char* const kKindNames[] = {"none", "cc", "nrpn"};

// Tag and attribute names are matched without regard to case.
const juce::String* findAttribute(const juce::XmlElement& element, const char* attributeName)
{
    // The result points into the element and is valid only as long as that lives; null tells a
    // missing attribute from an empty one.
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        if (element.getAttributeName(i).equalsIgnoreCase(attributeName))
        {
            return &element.getAttributeValue(i);
        }
    }
    return nullptr;
}

int intAttribute(const juce::XmlElement& element, const char* attributeName, int fallback)
{
    const juce::String* value = findAttribute(element, attributeName);
    // The fallback serves a missing attribute only; text that is not a number reads as 0.
    return value != nullptr ? value->getIntValue() : fallback;
}

// A number too large for a float reads as the largest one of its sign, as in the preset files.
float floatAttribute(const juce::XmlElement& element, const char* attributeName)
{
    const juce::String* value = findAttribute(element, attributeName);
    if (value == nullptr)
    {
        return 0.0f;
    }
    constexpr double largest = std::numeric_limits<float>::max();
    // Converting a double beyond the float range is undefined, hence the clamp before the cast:
    // 1e60 becomes about 3.4e38.
    return static_cast<float>(std::clamp(value->getDoubleValue(), -largest, largest));
}

// "%.9g" of the value widened to double, with '.' whatever the process locale.
juce::String formatNumber(float value)
{
    char text[32];
    // Nine significant digits bring a finite float back unchanged when read again: 0.1f is written
    // as 0.100000001.
    const auto result = std::to_chars(text, text + sizeof(text), static_cast<double>(value),
                                      std::chars_format::general, 9);
    // to_chars writes no terminator, so the length comes from the end pointer.
    return juce::String(text, static_cast<size_t>(result.ptr - text));
}
} // namespace

ControlMap::ControlMap(int id_, const juce::String& name_)
    : id(id_), name(name_)
{
}

ControlMap::ControlMap(const ControlMap& other)
    : ControlMapInterface(), SaveableInterface()
{
    *this = other;
}

ControlMap& ControlMap::operator=(const ControlMap& other)
{
    if (this != &other)
    {
        // The lock is shared by all maps, so holding it once covers both sides of the copy.
        std::lock_guard<std::recursive_mutex> hold(gMapLock);
        entries = other.entries;
        paramIndex = other.paramIndex;
        id = other.id;
        name = other.name;
        // requestAssignment pushes without gMapLock, so the caller must keep learning out during
        // the copy, as saveMapAs does with the manager lock.
        requests = other.requests;
    }
    return *this;
}

std::recursive_mutex& ControlMap::getLock()
{
    return gMapLock;
}

void ControlMap::requestAssignment(int kind, int number, int param, float value)
{
    requests.push({kind, number, param, value});
}

void ControlMap::handleController(ControlGlideMap* glides, int kind, int number, float value)
{
    // Loading and saving hold this lock for the whole file; a value arriving meanwhile is dropped
    // rather than waiting for the disk.
    std::unique_lock<std::recursive_mutex> hold(gMapLock, std::try_to_lock);
    if (!hold.owns_lock())
    {
        return;
    }
    // One controller may drive several parameters, each entry mapping the value through its own
    // range.
    const auto range = entries.equal_range({kind, number});
    for (auto it = range.first; it != range.second; ++it)
    {
        const float target = it->second.map(value);
        if (glides != nullptr)
        {
            glides->setTarget(it->second.param, target);
        }
    }
}

void ControlMap::processAssignmentRequests(ControlGlideMap* glides)
{
    AssignmentRequest request;
    while (requests.pop(request))
    {
        // assign takes a parameter off its former controller, so of several queued requests for
        // one parameter the last wins.
        assign(request.kind, request.number, request.param);
        handleController(glides, request.kind, request.number, request.value);
        if (glides != nullptr)
        {
            glides->add(request.param);
        }
    }
}

// The caller holds gMapLock. The index gives the controller, and only this parameter's entry under
// it is erased, so other parameters on that controller stay bound.
void ControlMap::eraseEntryOf(int param)
{
    const auto indexed = paramIndex.find(param);
    if (indexed == paramIndex.end())
    {
        return;
    }
    const auto range = entries.equal_range(indexed->second);
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second.param == param)
        {
            // The loop must end here: the iterator is no longer valid, and a parameter has one
            // entry at most.
            entries.erase(it);
            break;
        }
    }
    // Erased last, because the search above reads the controller from it.
    paramIndex.erase(indexed);
}

void ControlMap::assign(int kind, int number, int param)
{
    std::lock_guard<std::recursive_mutex> hold(gMapLock);
    // binding a parameter to the controller it already has keeps its entry, range and place
    const auto indexed = paramIndex.find(param);
    if (indexed != paramIndex.end() && indexed->second == Key {kind, number})
        return;
    // Keeps a parameter at one controller: moving parameter 5 from cc 7 to cc 10 leaves nothing of
    // it under 7, and the range set there is not carried over.
    eraseEntryOf(param);
    ControlMapEntry entry;
    entry.param = param;
    entries.emplace(Key {kind, number}, entry);
    paramIndex[param] = {kind, number};
}

void ControlMap::removeAssignment(int kind, int number, int param)
{
    std::lock_guard<std::recursive_mutex> hold(gMapLock);
    const auto range = entries.equal_range({kind, number});
    for (auto it = range.first; it != range.second;)
    {
        // A negative param removes all bindings of the controller.
        if (param < 0 || it->second.param == param)
        {
            // The index goes first, since the parameter is read from the entry erased next.
            paramIndex.erase(it->second.param);
            it = entries.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

void ControlMap::removeParam(int param)
{
    std::lock_guard<std::recursive_mutex> hold(gMapLock);
    eraseEntryOf(param);
}

void ControlMap::clear()
{
    std::lock_guard<std::recursive_mutex> hold(gMapLock);
    // Only the bindings go; id, name and queued requests stay.
    entries.clear();
    paramIndex.clear();
}

// The caller holds gMapLock for as long as it uses the returned pointer. A negative param picks
// the first entry of the controller.
ControlMapEntry* ControlMap::findEntry(int kind, int number, int param)
{
    const auto range = entries.equal_range({kind, number});
    for (auto it = range.first; it != range.second; ++it)
    {
        if (param < 0 || it->second.param == param)
        {
            return &it->second;
        }
    }
    return nullptr;
}

void ControlMap::setEntryMin(int kind, int number, int param, float value)
{
    std::lock_guard<std::recursive_mutex> hold(gMapLock);
    if (ControlMapEntry* entry = findEntry(kind, number, param))
    {
        // Uses the entry's own parameter, since param may be negative here.
        entry->min = ParameterCatalogue::clampToRange(entry->param, value);
    }
}

void ControlMap::setEntryMax(int kind, int number, int param, float value)
{
    std::lock_guard<std::recursive_mutex> hold(gMapLock);
    if (ControlMapEntry* entry = findEntry(kind, number, param))
    {
        entry->max = ParameterCatalogue::clampToRange(entry->param, value);
    }
}

float ControlMap::getEntryMin(int kind, int number, int param)
{
    std::lock_guard<std::recursive_mutex> hold(gMapLock);
    const ControlMapEntry* entry = findEntry(kind, number, param);
    // Without an entry the range reads as 0 to 1, like the manager's initial pending range.
    return entry != nullptr ? entry->min : 0.0f;
}

float ControlMap::getEntryMax(int kind, int number, int param)
{
    std::lock_guard<std::recursive_mutex> hold(gMapLock);
    const ControlMapEntry* entry = findEntry(kind, number, param);
    return entry != nullptr ? entry->max : 1.0f;
}

bool ControlMap::isParamMappedTo(int kind, int number, int param) const
{
    const auto it = paramIndex.find(param);
    return it != paramIndex.end() && it->second == Key {kind, number};
}

int ControlMap::getNumberForParam(int param) const
{
    const auto it = paramIndex.find(param);
    return it != paramIndex.end() ? it->second.second : -1;
}

int ControlMap::getTypeForParam(int param) const
{
    const auto it = paramIndex.find(param);
    return it != paramIndex.end() ? it->second.first : kKindNone;
}

bool ControlMap::loadFromXml(const juce::File& file)
{
    std::lock_guard<std::recursive_mutex> hold(gMapLock);
    const std::unique_ptr<juce::XmlElement> root = XmlFileReader::parse(file);
    if (root == nullptr)
    {
        return false;
    }
    if (const juce::String* rootName = findAttribute(*root, "name"))
    {
        name = *rootName;
    }
    if (const juce::String* rootId = findAttribute(*root, "id"))
    {
        id = rootId->getIntValue();
    }
    if (!root->getTagName().equalsIgnoreCase("map"))
    {
        // Name and id have been taken over and the load counts as done, just without bindings;
        // only a file that cannot be parsed gives false.
        return true;
    }
    // Bindings already in the map are not cleared: those of the file are assigned on top, and a
    // parameter found in both ends on the file's controller.
    for (const juce::XmlElement* group : root->getChildIterator())
    {
        const juce::String* groupName = findAttribute(*group, "name");
        // The bindings sit in a map element named "map" inside the root, as saveToFile writes
        // them; that name is compared with regard to case, unlike the tags.
        if (!group->getTagName().equalsIgnoreCase("map") || groupName == nullptr || *groupName != "map")
        {
            continue;
        }
        for (const juce::XmlElement* control : group->getChildIterator())
        {
            if (!control->getTagName().equalsIgnoreCase("control"))
            {
                continue;
            }
            const int number = intAttribute(*control, "id", 0);
            const juce::String* type = findAttribute(*control, "type");
            // A missing or unknown type stays kKindNone, and its entries are still loaded under
            // that kind.
            int kind = kKindNone;
            if (type != nullptr && *type == kKindNames[kKindController])
            {
                kind = kKindController;
            }
            else if (type != nullptr && *type == kKindNames[kKindNrpn])
            {
                kind = kKindNrpn;
            }
            for (const juce::XmlElement* entry : control->getChildIterator())
            {
                if (!entry->getTagName().equalsIgnoreCase("entry"))
                {
                    continue;
                }
                const float min = floatAttribute(*entry, "min");
                const float max = floatAttribute(*entry, "max");
                const int param = intAttribute(*entry, "param", 0);
                // An index outside the catalogue drives nothing; a negative one would reach every
                // entry of its controller through the first-entry rule of the range setters.
                if (!ParameterCatalogue::isCatalogued(param))
                {
                    continue;
                }
                // Must precede the setters, which look the entry up and do nothing when there is
                // none.
                assign(kind, number, param);
                setEntryMin(kind, number, param, min);
                setEntryMax(kind, number, param, max);
            }
        }
    }
    return true;
}

bool ControlMap::saveToFile(const juce::File& file)
{
    std::lock_guard<std::recursive_mutex> hold(gMapLock);
    juce::XmlElement root("map");
    root.setAttribute("name", name);
    root.setAttribute("id", juce::String(id));
    auto* group = root.createNewChildElement("map");
    group->setAttribute("name", "map");
    juce::XmlElement* control = nullptr;
    Key controlKey {};
    // entries is ordered by controller, so equal keys come in a row: cc 7 bound to parameters 3
    // and 9 gives one control element with two entry children.
    for (const auto& [key, entry] : entries)
    {
        // The null test is needed because controlKey starts as {0, 0}, which a stored key may
        // equal.
        if (control == nullptr || key != controlKey)
        {
            control = group->createNewChildElement("control");
            // Keeps the index inside kKindNames; a kind out of range is written as "none".
            const bool knownKind = key.first >= kKindNone && key.first <= kKindNrpn;
            control->setAttribute("type", kKindNames[knownKind ? key.first : kKindNone]);
            control->setAttribute("id", juce::String(key.second));
            controlKey = key;
        }
        auto* element = control->createNewChildElement("entry");
        element->setAttribute("param", juce::String(entry.param));
        element->setAttribute("min", formatNumber(entry.min));
        element->setAttribute("max", formatNumber(entry.max));
    }
    return XmlFileWriter::write(root, file);
}

std::shared_ptr<ControlMap> getEmptyControlMap()
{
    std::lock_guard<std::mutex> hold(gEmptyMapLock);
    std::shared_ptr<ControlMap>& emptyMap = emptyMapSlot();
    if (emptyMap == nullptr)
    {
        // Made on demand, so a call after releaseEmptyControlMap creates a new object, distinct
        // from the one earlier holders may still have.
        emptyMap = std::make_shared<ControlMap>(-1, juce::String());
    }
    return emptyMap;
}

void releaseEmptyControlMap()
{
    std::shared_ptr<ControlMap> released;
    {
        std::lock_guard<std::mutex> hold(gEmptyMapLock);
        // Swapped out under the lock but let go after it, so the map's destructor does not run
        // while gEmptyMapLock is held. Other holders keep the map alive.
        released.swap(emptyMapSlot());
    }
}
