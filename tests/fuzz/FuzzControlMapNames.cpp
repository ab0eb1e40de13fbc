#include "tests/fuzz/FuzzSupport.h"

#include "plugin/ControlMap.h"
#include "plugin/ControlMapNameInvalid.h"
#include "plugin/ControlMapRepository.h"
#include "plugin/RefCountedSingleton.h"
#include "presets/Utf8Text.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

// A control-map name (the whole input) on the two roads a name takes. Typed: checked as text and
// by the repository's name check, stored, and written when the repository goes; a name that is
// taken must be found by the next repository with its entry, in a file of its own name inside the
// control folder and nowhere else. Read: a map file of that name in the control folder, loaded
// by a fresh repository and written back; a name that cannot be taken is skipped, and no map is
// ever written under another name.
namespace
{

using Repository = RefCountedSingleton<ControlMapRepository>;

constexpr int kNumber = 7;
constexpr int kParam = 106;
const char* const kMapText = "<map name=\"m\" id=\"0\"><map name=\"map\"><control type=\"cc\" id=\"7\">"
                             "<entry param=\"106\" min=\"0\" max=\"1\"/></control></map></map>";

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

std::set<std::string> mapFilesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const std::string& name : namesIn(folder))
        if (name != ControlMapRepository::kPropertiesFileName)
            names.insert(name);
    return names;
}

// The maps a fresh repository finds: exactly the expected one, bound as it was stored, or none.
void checkNextStart(const std::filesystem::path& folder, const std::optional<juce::String>& expected)
{
    Repository::Ptr repository = Repository::getInstance();
    repository->setFolder(juce::String::fromUTF8(folder.c_str()));
    if (!expected)
    {
        if (repository->getMapCount() != 0)
            fuzz::fail("a name that cannot be taken was loaded");
        return;
    }
    if (repository->getMapCount() != 1 || !repository->contains(*expected))
        fuzz::fail("a stored name was not found at the next start");
    if (repository->findMap(*expected)->getNumberForParam(kParam) != kNumber)
        fuzz::fail("a stored map lost its entry");
}

// A freshly emptied control folder inside a parent that holds nothing else.
std::filesystem::path freshFolder(const std::filesystem::path& parent)
{
    std::filesystem::remove_all(parent);
    std::filesystem::create_directories(parent / "control");
    return parent / "control";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path parent = fuzz::userData().getChildFile("names").getFullPathName().toStdString();

    // Typed, as the MIDI-learn menu takes a name from its dialog.
    std::filesystem::path folder = freshFolder(parent);
    const std::optional<juce::String> typed = Utf8Text::toString(bytes);
    std::optional<juce::String> stored;
    {
        Repository::Ptr repository = Repository::getInstance();
        repository->setFolder(juce::String::fromUTF8(folder.c_str()));
        if (typed)
        {
            ControlMap map(repository->findFreeId(), *typed);
            map.assign(ControlMap::kKindController, kNumber, kParam);
            try
            {
                repository->add(*typed, map);
                stored = typed;
            }
            catch (const ControlMapNameInvalid&)
            {
            }
            if (stored.has_value() != ControlMapRepository::isValidMapName(*typed))
                fuzz::fail("the name check and the repository disagree");
        }
    }
    if (namesIn(parent) != std::set<std::string> {"control"})
        fuzz::fail("something was written beside the control folder");
    const std::set<std::string> expectedFiles =
        stored ? std::set<std::string> {(*stored + ".xml").toStdString()} : std::set<std::string>();
    if (mapFilesIn(folder) != expectedFiles)
        fuzz::fail("a map was not written to the file of its name");
    checkNextStart(folder, stored);

    // Read: a map file of that name, when the name can be one at all.
    const std::string fileName = bytes + ".xml";
    if (bytes.empty() || bytes.find('/') != std::string::npos || bytes.find('\0') != std::string::npos
        || fileName.size() > 255)
        return 0;
    folder = freshFolder(parent);
    std::ofstream(folder / fileName) << kMapText;
    const bool readable = typed && ControlMapRepository::isValidMapName(*typed);
    checkNextStart(folder, readable ? typed : std::nullopt);
    if (mapFilesIn(folder) != std::set<std::string> {fileName})
        fuzz::fail("a map read from the folder was written under another name");
    return 0;
}
