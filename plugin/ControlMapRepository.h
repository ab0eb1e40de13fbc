#pragma once

#include "plugin/ControlMap.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>

// The process-wide store of control maps: one XML file per map in the control folder, plus
// "configurations.props" naming the default. Everything is written back when the repository is
// destroyed (see RefCountedSingleton). Maps are shared, so a map removed here stays valid for
// whoever still holds it. A map file that cannot be read at load (one larger than
// XmlFileReader::kMaxFileSize among them, which is not read at all) is left as it is: no map is
// stored under its name, and it is never written over or deleted. So is an entry of a map
// file's name that is not a file at all (a folder, a FIFO, a device). A defaults file that cannot
// be read names no default, and is written afresh by saveAll (unless it is not a regular file),
// each with a line in the log that tells why it could not be read.
class ControlMapRepository
{
public:
    ControlMapRepository();
    virtual ~ControlMapRepository();

    ControlMapRepository(const ControlMapRepository&) = delete;
    ControlMapRepository& operator=(const ControlMapRepository&) = delete;

    // Binds the control folder and loads it, once, and only when path is an existing folder.
    void setFolder(const juce::String& path);
    void loadFolder();
    // Writes every map and the defaults file; false when one of them could not be written (a
    // line in the log names it).
    bool saveAll();

    // Smallest id neither stored nor reserved; it is reserved until a map with it is added.
    int findFreeId();
    std::set<int> collectIds() const;

    // Stores a copy of map under name; it becomes the default when there is none. Throws
    // ControlMapAlreadyExists for a stored name or the name of a map file that could not be read,
    // and ControlMapNameInvalid for a name that is not a plain file name.
    void add(const juce::String& name, const ControlMap& map);
    // The name wanted, or, when a map file that could not be read has it, the first of
    // "<wanted> 2", "<wanted> 3", ... that none has. Stored names are not looked at: this names
    // the map made where none is stored, and instances making it at once must choose the same.
    juce::String nameFreeOfUnreadableFiles(const juce::String& wanted) const;
    // Throws ControlMapNotFound.
    void remove(const juce::String& name);

    bool contains(const juce::String& name) const;
    // The stored map, or the process-wide empty map; never null.
    std::shared_ptr<ControlMap> findMap(const juce::String& name) const;
    // The stored default, or null when no map is stored.
    std::shared_ptr<ControlMap> getCurrent() const;
    // True while this very map object is stored.
    bool holds(const ControlMap* map) const;
    juce::String getNameForId(int id) const;
    juce::StringArray getNames() const;
    int getMapCount() const;

    // A map name must be usable as a single file name inside the control folder: no folder
    // separators or control characters, not "." or "..", and at most kMaxNameBytes long.
    static bool isValidMapName(const juce::String& name);

    // The longest map name in bytes: its file, "<name>.xml", fits the 255-byte limit of a file
    // name with room to spare.
    static constexpr int kMaxNameBytes = 255 - 13 - 4;

    static constexpr const char* kPropertiesFileName = "configurations.props";
    static constexpr const char* kDefaultKey = "default";

private:
    // Orders names by their UTF-16 code units.
    struct NameLess
    {
        bool operator()(const juce::String& a, const juce::String& b) const;
    };
    using Maps = std::map<juce::String, std::shared_ptr<ControlMap>, NameLess>;

    juce::File fileForName(const juce::String& name) const;
    bool isDirectChild(const juce::File& file) const;
    bool isUnreadableFile(const juce::File& file) const;

    juce::File folder;
    Maps maps;
    Maps::iterator current;
    juce::Array<juce::File> removedFiles;
    // Entries of map files' names that the last load could not read, or that are not files.
    juce::Array<juce::File> unreadableFiles;
    std::set<int> reservedIds;
    mutable std::recursive_mutex memberLock;
    bool folderBound = false;
};
