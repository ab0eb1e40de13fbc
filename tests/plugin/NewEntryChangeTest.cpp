#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/RecordingDialogs.h"
#include "tests/presets/SysexDumpWriter.h"

#include "presets/CBank.h"
#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/CSubBank.h"
#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using plugintest::BankFileBuilder;
using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

constexpr int kSavedParameter = 17;
constexpr float kSavedValue = 0.6180339f;

enum class MadeLevel
{
    bank,
    subBank,
    preset,
};

// The user's library, "User/Sub/Tone", and one instance of this process started over it.
struct Library
{
    Library()
    {
        files.writeBank(0, "User");
        files.writeSubBank(0, 0, "Sub");
        files.writePreset(0, 0, 0, "Tone", "");
    }

    void start() { instance.emplace(); }
    VanthorV& plugin() const { return instance->plugin(); }
    static PresetDatabase& database() { return *VanthorV::getPresetDatabase(); }

    // The preset of these names, or an unset key.
    static EntryKey presetNamed(const std::string& bank, const std::string& subBank, const std::string& preset)
    {
        const int b = database().findBank(bank);
        const CBank* bankNode = database().getBank(b);
        const int s = bankNode != nullptr ? bankNode->findSubBank(subBank) : -1;
        const CSubBank* subBankNode = bankNode != nullptr ? bankNode->getSubBank(s) : nullptr;
        return subBankNode != nullptr ? database().keyAt(b, s, subBankNode->findPreset(preset)) : EntryKey {};
    }

    // The file chosen for an import, holding bytes, opened for reading.
    std::unique_ptr<CCPFileIO> chosenFile(const char* name, const std::string& bytes) const
    {
        const juce::File file = scratch.getRoot().getChildFile(name);
        EXPECT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        std::unique_ptr<CCPFileIO> io(CCPFileIO::create(plugin().getProductSettings()));
        EXPECT_EQ(0, io->openAbsolute(file.getFullPathName().toRawUTF8(), "rb"));
        return io;
    }

    // The folder of the keyed preset, or of its sub-bank or bank.
    juce::File folderOf(const EntryKey& preset, MadeLevel level) const
    {
        int b = -1, s = -1, p = -1;
        if (!database().locate(preset, b, s, p))
            return {};
        const CBank* bankNode = database().getBank(b);
        juce::File folder = scratch.getUserData().getChildFile(database().bankFolderPath(bankNode->getFolderIndex()));
        if (level == MadeLevel::bank)
            return folder;
        const CSubBank* subBankNode = bankNode->getSubBank(s);
        folder = folder.getChildFile("B" + juce::String(subBankNode->getFolderNumber()));
        if (level == MadeLevel::subBank)
            return folder;
        return folder.getChildFile("I" + juce::String(subBankNode->getPreset(p)->getFolderNumber()));
    }

    ScratchFolders scratch;
    PresetLibraryFiles files {scratch.getUserData()};
    RecordingDialogs dialogs;
    std::optional<HostedInstance> instance;
};

std::string bytesOf(const sysextest::Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A way the library gets a new entry: it starts the instance, makes the entry at its level and
// answers the key of a preset inside it.
struct Way
{
    const char* label;
    MadeLevel level;
    EntryKey (*make)(Library&);
};

EntryKey current(Library& library)
{
    VanthorV& plugin = library.plugin();
    return plugin.entryAt(plugin.getCurrentBankIndex(), plugin.getCurrentSubBankIndex(),
                          plugin.getCurrentPresetIndex());
}

const Way kWays[] = {
    {"save as new bank", MadeLevel::bank,
     [](Library& l) {
         l.start();
         l.plugin().selectPresetAt(0, 0, 0, true);
         EXPECT_EQ(0, l.plugin().saveAsNewBank());
         return current(l);
     }},
    {"save as new sub-bank", MadeLevel::subBank,
     [](Library& l) {
         l.start();
         l.plugin().selectPresetAt(0, 0, 0, true);
         EXPECT_EQ(0, l.plugin().saveAsNewSubBank(l.plugin().entryAt(0)));
         return current(l);
     }},
    {"save as new preset", MadeLevel::preset,
     [](Library& l) {
         l.start();
         l.plugin().selectPresetAt(0, 0, 0, true);
         EXPECT_EQ(0, l.plugin().saveAsNewPreset(l.plugin().entryAt(0, 0)));
         return current(l);
     }},
    {"bank file import", MadeLevel::bank,
     [](Library& l) {
         l.start();
         const auto file = l.chosenFile("Pads.vanvbank", BankFileBuilder::simpleBank("Pads").bytes);
         EXPECT_EQ(0, l.plugin().importBankFile(file.get()));
         return Library::presetNamed("Pads", "Sub", "Tone");
     }},
    {"autoload import", MadeLevel::bank,
     [](Library& l) {
         BankFileBuilder::simpleBank("Pads").writeTo(
             l.scratch.getUserData().getChildFile("autoload").getChildFile("Pads.vanvbank"));
         l.start();
         return Library::presetNamed("Pads", "Sub", "Tone");
     }},
    {"Van5 SysEx import", MadeLevel::bank,
     [](Library& l) {
         l.start();
         const auto file = l.chosenFile("van5.syx", bytesOf(sysextest::van5Message(13, {})));
         EXPECT_EQ(0, l.plugin().importVan5Sysex(file.get(), "van5.syx"));
         return Library::presetNamed("van5.syx", "Bank_2", "Preset_6");
     }},
    {"VS SysEx import", MadeLevel::bank,
     [](Library& l) {
         l.start();
         const auto record = sysextest::VsRecordPacker().name({7, 4, 11, 11, 14, 31, 31, 31}).record();
         const auto file = l.chosenFile("vs.syx", bytesOf(sysextest::vsMessage(37, {record})));
         EXPECT_EQ(0, l.plugin().importVsSysex(file.get(), "vs.syx"));
         return Library::presetNamed("vs.syx", "Bank_3", "37-HELLO");
     }},
};

// Makes the entry, then saves a preset inside it, renames it and deletes it, each at once.
void changeAtOnce(const Way& way)
{
    Library library;
    const EntryKey made = way.make(library);
    ASSERT_TRUE(made.isSet());
    VanthorV& plugin = library.plugin();

    int b = -1, s = -1, p = -1;
    ASSERT_TRUE(plugin.locateEntry(made, b, s, p));
    plugin.selectPresetAt(b, s, p, true);
    plugin.setParameter(kSavedParameter, kSavedValue);
    EXPECT_EQ(0, plugin.saveCurrentPreset()) << "save";
    const juce::File presetFolder = library.folderOf(made, MadeLevel::preset);
    EXPECT_EQ(kSavedValue, PresetLibraryFiles::readRecord(presetFolder.getChildFile("Parametres"))
                               .getParameter(kSavedParameter))
        << "save";

    std::string names[3];
    plugin.getCurrentNames(names[0], names[1], names[2]);
    names[(int)way.level] = "Renamed";
    plugin.setCurrentNames(names[0].c_str(), names[1].c_str(), names[2].c_str());
    EXPECT_EQ(0, plugin.saveCurrentPreset()) << "rename";
    const char* nameFiles[] = {"NomPreset", "NomBanque", "NomInstrument"};
    const juce::File folder = library.folderOf(made, way.level);
    EXPECT_EQ(std::vector<std::string> {"Renamed"},
              PresetLibraryFiles::tokens(PresetLibraryFiles::readBytes(folder.getChildFile(nameFiles[(int)way.level]))))
        << "rename";

    ASSERT_TRUE(plugin.locateEntry(made, b, s, p));
    if (way.level == MadeLevel::bank)
        plugin.deleteBank(plugin.entryAt(b));
    else if (way.level == MadeLevel::subBank)
        plugin.deleteSubBank(plugin.entryAt(b, s));
    else
        plugin.deletePreset(plugin.entryAt(b, s, p));
    EXPECT_FALSE(plugin.locateEntry(made, b, s, p)) << "delete";
    EXPECT_FALSE(folder.exists()) << "delete";

    EXPECT_EQ(std::vector<std::string> {}, library.dialogs.warnings);
}

// An entry made in this process, whichever way, is changed at once as any other: a save of a
// preset inside it writes the sound there, a rename at its level writes its name file, and a
// delete at its level takes its folder out of the library; nobody is told that another program
// changed the library.
TEST(NewEntryChange, AnEntryMadeInThisProcessIsSavedRenamedAndDeletedAtOnce)
{
    for (const Way& way : kWays)
    {
        SCOPED_TRACE(way.label);
        changeAtOnce(way);
    }
}

} // namespace