#include "plugin/ControlMapRepository.h"

#include "plugin/ControlMapAlreadyExists.h"
#include "plugin/ControlMapNameInvalid.h"
#include "plugin/ControlMapNotFound.h"
#include "plugin/XmlFileReader.h"
#include "plugin/XmlFileWriter.h"
#include "presets/FileSystemNames.h"
#include "presets/RegularFileInputStream.h"

#include <memory>
#include <optional>
#include <string>
#include <stdexcept>
#include <vector>

namespace
{
const char* const kMapFileExtension = ".xml";

juce::File propertiesFileIn(const juce::File& folder)
{
    return folder.getChildFile(ControlMapRepository::kPropertiesFileName);
}

// The keys and values of the defaults file, key names without case, taken as JUCE's
// PropertiesFile takes them from its XML form: a <VALUE> with a name gives its first child
// element as text or, without one, its "val" attribute. The file is read once, as the XML reader
// reads it, and never by JUCE, which would read it whole whatever its size. None when there is
// no file; nothing, and why in unreadable, when there is one that cannot be read.
std::optional<juce::StringPairArray> readProperties(const juce::File& folder, juce::String& unreadable)
{
    juce::StringPairArray values(true);
    std::string bytes;
    const RegularFileInputStream::Check check = RegularFileInputStream::readWhole(
        propertiesFileIn(folder).getFullPathName().toStdString(), XmlFileReader::kMaxFileSize, bytes);
    if (check == RegularFileInputStream::Check::missing)
    {
        return values;
    }
    const std::unique_ptr<juce::XmlElement> root =
        check == RegularFileInputStream::Check::opened ? XmlFileReader::parse(bytes.data(), bytes.size()) : nullptr;
    if (root == nullptr || !root->getTagName().equalsIgnoreCase("PROPERTIES"))
    {
        unreadable = check == RegularFileInputStream::Check::opened
                         ? juce::String("not a defaults file")
                         : RegularFileInputStream::reasonOf(check, XmlFileReader::kMaxFileSize);
        return std::nullopt;
    }
    for (const juce::XmlElement* value : root->getChildIterator())
    {
        const juce::String name = value->getStringAttribute("name");
        if (!value->getTagName().equalsIgnoreCase("VALUE") || name.isEmpty())
        {
            continue;
        }
        const juce::XmlElement* child = value->getFirstChildElement();
        values.set(name, child != nullptr
                             ? child->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader())
                             : value->getStringAttribute("val"));
    }
    return values;
}

// The defaults file in the form JUCE's PropertiesFile writes, <VALUE name="..." val="..."/> in a
// <PROPERTIES> element, except that a value is always an attribute's text: JUCE tries every value
// on its XML parser first, and that parser never returns on some texts a map name may hold.
bool writeProperties(const juce::StringPairArray& values, const juce::File& folder)
{
    juce::XmlElement root("PROPERTIES");
    for (int i = 0; i < values.size(); ++i)
    {
        auto* value = root.createNewChildElement("VALUE");
        value->setAttribute("name", values.getAllKeys()[i]);
        value->setAttribute("val", values.getAllValues()[i]);
    }
    return XmlFileWriter::write(root, propertiesFileIn(folder));
}

// Position of a code point in UTF-16 code-unit order: supplementary characters (written as
// surrogates, 0xD800..0xDFFF) sort between U+D7FF and U+E000.
juce::uint32 utf16Rank(juce::juce_wchar c)
{
    const auto cp = static_cast<juce::uint32>(c);
    if (cp < 0xD800)
    {
        return cp;
    }
    if (cp >= 0x10000)
    {
        return 0xD800 + (cp - 0x10000);
    }
    return cp + 0x110000;
}
} // namespace

bool ControlMapRepository::NameLess::operator()(const juce::String& a, const juce::String& b) const
{
    auto pa = a.getCharPointer();
    auto pb = b.getCharPointer();
    for (;;)
    {
        const juce::juce_wchar ca = pa.getAndAdvance();
        const juce::juce_wchar cb = pb.getAndAdvance();
        if (ca != cb || ca == 0)
        {
            return utf16Rank(ca) < utf16Rank(cb);
        }
    }
}

ControlMapRepository::ControlMapRepository()
    : current(maps.begin())
{
}

ControlMapRepository::~ControlMapRepository()
{
    saveAll();
    maps.clear();
    releaseEmptyControlMap();
}

bool ControlMapRepository::isValidMapName(const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".."
        || name.getNumBytesAsUTF8() > kMaxNameBytes)
    {
        return false;
    }
    for (auto p = name.getCharPointer(); !p.isEmpty();)
    {
        const juce::juce_wchar c = p.getAndAdvance();
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
        {
            return false;
        }
    }
    return true;
}

juce::File ControlMapRepository::fileForName(const juce::String& name) const
{
    return FileSystemNames::childFile(folder, name + kMapFileExtension);
}

bool ControlMapRepository::isDirectChild(const juce::File& file) const
{
    return folderBound && file.getParentDirectory() == folder;
}

bool ControlMapRepository::isUnreadableFile(const juce::File& file) const
{
    return unreadableFiles.contains(file);
}

void ControlMapRepository::setFolder(const juce::String& path)
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    if (folderBound || path.isEmpty() || !juce::File::isAbsolutePath(path))
    {
        return;
    }
    const juce::File candidate(path);
    if (!candidate.isDirectory())
    {
        return;
    }
    folder = candidate;
    loadFolder();
    folderBound = true;
}

void ControlMapRepository::loadFolder()
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    maps.clear();
    current = maps.end();
    unreadableFiles.clear();
    std::vector<FileSystemNames::Entry> entries;
    FileSystemNames::listFolder(folder, entries);
    for (const FileSystemNames::Entry& entry : entries)
    {
        if (!entry.name.endsWith(kMapFileExtension))
        {
            continue;
        }
        const juce::String name = entry.name.dropLastCharacters(juce::String(kMapFileExtension).length());
        if (!isValidMapName(name))
        {
            continue;
        }
        // A folder, FIFO or device under a map's file name is never opened or written over: its
        // name is taken, as a file's that cannot be read is.
        if (!FileSystemNames::isRegularFile(entry.file))
        {
            unreadableFiles.add(entry.file);
            juce::Logger::writeToLog("Skipped a control map entry that is not a regular file; it is left as it is: "
                                     + entry.file.getFullPathName());
            continue;
        }
        ControlMap map(-1, juce::String());
        // The file may still hold the user's assignments, which a map of the same name would
        // overwrite at the next save.
        if (!map.loadFromXml(entry.file))
        {
            unreadableFiles.add(entry.file);
            juce::Logger::writeToLog("Skipped a control map that cannot be read; its file is left as it is: "
                                     + entry.file.getFullPathName());
            continue;
        }
        if (collectIds().count(map.getId()) != 0)
        {
            map.setId(findFreeId());
        }
        map.setName(name);
        add(name, map);
    }
    // A defaults file that cannot be read names no map.
    juce::String unreadable;
    const std::optional<juce::StringPairArray> properties = readProperties(folder, unreadable);
    if (!properties)
    {
        juce::Logger::writeToLog("Skipped the defaults file (" + unreadable + "), so no default map is named: "
                                 + propertiesFileIn(folder).getFullPathName());
    }
    current = properties ? maps.find((*properties)[kDefaultKey]) : maps.end();
    if (current == maps.end())
    {
        current = maps.begin();
    }
}

bool ControlMapRepository::saveAll()
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    // Without a bound control folder there is nowhere safe to write.
    if (!folderBound)
    {
        return true;
    }
    // add() keeps maps off the names of files that could not be read, but a map's file is named
    // after the map's own name, which may differ from the one it is stored under: those files are
    // checked again before anything is written or deleted.
    for (const juce::File& file : removedFiles)
    {
        if (isDirectChild(file) && FileSystemNames::isRegularFile(file) && !isUnreadableFile(file))
        {
            file.deleteFile();
        }
    }
    bool written = true;
    for (const auto& [name, map] : maps)
    {
        ControlMap copy(*map);
        const juce::File file = fileForName(copy.getName());
        if (isValidMapName(copy.getName()) && isDirectChild(file) && !isUnreadableFile(file))
        {
            written = copy.saveToFile(file) && written;
        }
    }
    // The other keys of the defaults file are kept. One that cannot be read holds nothing to
    // keep: it is written afresh.
    juce::String unreadable;
    const std::optional<juce::StringPairArray> read = readProperties(folder, unreadable);
    juce::StringPairArray properties = read.value_or(juce::StringPairArray(true));
    if (current != maps.end())
    {
        properties.set(kDefaultKey, current->first);
    }
    if (!writeProperties(properties, folder))
    {
        return false;
    }
    if (!read)
    {
        juce::Logger::writeToLog("Wrote the defaults file afresh over one that could not be read (" + unreadable
                                 + "): " + propertiesFileIn(folder).getFullPathName());
    }
    return written;
}

int ControlMapRepository::findFreeId()
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    const std::set<int> ids = collectIds();
    int id = 0;
    while (ids.count(id) != 0)
    {
        ++id;
    }
    reservedIds.insert(id);
    return id;
}

std::set<int> ControlMapRepository::collectIds() const
{
    std::set<int> ids = reservedIds;
    for (const auto& [name, map] : maps)
    {
        ids.insert(map->getId());
    }
    return ids;
}

void ControlMapRepository::add(const juce::String& name, const ControlMap& map)
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    reservedIds.erase(map.getId());
    if (!isValidMapName(name))
    {
        throw ControlMapNameInvalid();
    }
    if (maps.count(name) != 0 || isUnreadableFile(fileForName(name)))
    {
        throw ControlMapAlreadyExists();
    }
    const auto added = maps.emplace(name, std::make_shared<ControlMap>(map)).first;
    // While maps are stored one of them is the default, so an instance without a current map
    // always has one to take.
    if (current == maps.end())
    {
        current = added;
    }
}

juce::String ControlMapRepository::nameFreeOfUnreadableFiles(const juce::String& wanted) const
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    juce::String name = wanted;
    for (int number = 2; isUnreadableFile(fileForName(name)); ++number)
    {
        name = wanted + " " + juce::String(number);
    }
    return name;
}

void ControlMapRepository::remove(const juce::String& name)
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    const auto it = maps.find(name);
    if (it == maps.end())
    {
        throw ControlMapNotFound();
    }
    removedFiles.add(fileForName(it->second->getName()));
    if (it == current)
    {
        current = std::next(it);
        if (current == maps.end())
        {
            current = maps.begin();
        }
    }
    if (current == it)
    {
        current = maps.end();
    }
    maps.erase(it);
}

bool ControlMapRepository::contains(const juce::String& name) const
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    return maps.count(name) != 0;
}

std::shared_ptr<ControlMap> ControlMapRepository::findMap(const juce::String& name) const
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    const auto it = maps.find(name);
    return it != maps.end() ? it->second : getEmptyControlMap();
}

std::shared_ptr<ControlMap> ControlMapRepository::getCurrent() const
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    return current != maps.end() ? current->second : nullptr;
}

bool ControlMapRepository::holds(const ControlMap* map) const
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    for (const auto& [name, stored] : maps)
    {
        if (stored.get() == map)
        {
            return true;
        }
    }
    return false;
}

juce::String ControlMapRepository::getNameForId(int id) const
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    for (const auto& [name, map] : maps)
    {
        if (map->getId() == id)
        {
            return name;
        }
    }
    return {};
}

juce::StringArray ControlMapRepository::getNames() const
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    juce::StringArray names;
    for (const auto& [name, map] : maps)
    {
        names.add(name);
    }
    return names;
}

int ControlMapRepository::getMapCount() const
{
    std::lock_guard<std::recursive_mutex> hold(memberLock);
    return static_cast<int>(maps.size());
}
