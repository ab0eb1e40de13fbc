#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"

#include "presets/CCPFileIO.h"
#include "presets/FileDialogs.h"
#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace
{

using plugintest::BankFileBuilder;
using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

// Answers no question and keeps every warning it was asked to show.
class RecordingDialogs : public FileDialogs
{
public:
    RecordingDialogs() { FileDialogs::install(this); }
    ~RecordingDialogs() override { FileDialogs::install(nullptr); }

    std::string chooseFileToOpen(const std::string&, const std::string&) override { return {}; }
    std::string chooseFileToSave(const std::string&, const std::string&) override { return {}; }
    bool confirmReplace(const std::string&, const std::string&) override { return false; }
    void showWarning(const std::string& title, const std::string& message) override
    {
        warnings.push_back(title + "|" + message);
    }

    std::vector<std::string> warnings;
};

class BankFileTest : public ::testing::Test
{
protected:
    BankFileTest() : files(scratch.getUserData()) {}

    // Bank "Fix": two sub-banks of three presets, each with its own entries and one attribute.
    void writeLibrary()
    {
        files.writeBank(0, "Fix");
        for (int s = 0; s < 2; ++s)
        {
            files.writeSubBank(0, s, s == 0 ? "A" : "B");
            for (int p = 0; p < 3; ++p)
                files.writePreset(0, s, p, "p" + std::to_string(s) + std::to_string(p), parametres(s, p));
        }
    }

    static std::string parametres(int s, int p)
    {
        return "@ATTR author=x" + std::to_string(s) + "\nVOLUME " + std::to_string(s) + ".5e-01\nWIDTH_OSC1 0."
               + std::to_string(p) + "\n";
    }

    VanthorV& plugin() { return instance->plugin(); }

    std::unique_ptr<CCPFileIO> open(const juce::File& file, const char* mode)
    {
        std::unique_ptr<CCPFileIO> io(CCPFileIO::create(plugin().getProductSettings()));
        EXPECT_EQ(0, io->openAbsolute(file.getFullPathName().toRawUTF8(), mode));
        return io;
    }

    int exportTo(const juce::File& file, int type)
    {
        std::unique_ptr<CCPFileIO> io = open(file, "wb");
        const int result = type == 0 ? plugin().exportBank(io.get())
                           : type == 1 ? plugin().exportSubBank(io.get())
                                       : plugin().exportPreset(io.get());
        io->close();
        return result;
    }

    void importFrom(const juce::File& file)
    {
        std::unique_ptr<CCPFileIO> io = open(file, "rb");
        plugin().importBankFile(io.get());
        io->close();
    }

    juce::File bankFolderOf(const std::string& name)
    {
        PresetDatabase* database = VanthorV::getPresetDatabase();
        return scratch.getUserData().getChildFile(database->bankFolderPath(database->findBank(name)));
    }

    juce::File outside(const char* name) const { return scratch.getRoot().getChildFile(name); }

    ScratchFolders scratch;
    PresetLibraryFiles files;
    RecordingDialogs dialogs;
    std::optional<HostedInstance> instance;
};

TEST_F(BankFileTest, ExportedBankCountsItsChunksAndImportsBackTokenForToken)
{
    writeLibrary();
    instance.emplace();
    plugin().selectPresetAt(0, 0, 0, true);
    const juce::File bankFile = outside("fix.vanvbank");

    ASSERT_EQ(0, exportTo(bankFile, 0));

    const std::vector<std::string> tags = plugintest::chunkTags(bankFile);
    ASSERT_GE(tags.size(), 3u);
    EXPECT_EQ((std::vector<std::string> {"VANT", "BANK", "NBSB"}), std::vector<std::string>(tags.begin(), tags.begin() + 3));
    EXPECT_EQ(3u + 2 * 2 + 6 * 2 + 2 * (6 * 3), tags.size());

    importFrom(bankFile);
    ASSERT_NE(-1, VanthorV::getPresetDatabase()->findBank("Fix0"));
    const juce::File imported = bankFolderOf("Fix0");
    for (int s = 0; s < 2; ++s)
        for (int p = 0; p < 3; ++p)
        {
            SCOPED_TRACE("sub-bank " + std::to_string(s) + " preset " + std::to_string(p));
            const juce::File folder =
                imported.getChildFile("B" + juce::String(s)).getChildFile("I" + juce::String(p));
            EXPECT_EQ(PresetLibraryFiles::tokens(parametres(s, p)),
                      PresetLibraryFiles::tokens(PresetLibraryFiles::readFile(folder.getChildFile("Parametres"))));
        }
    EXPECT_TRUE(plugin().isBankWritable(VanthorV::getPresetDatabase()->findBank("Fix0")));

    importFrom(bankFile);
    EXPECT_NE(-1, VanthorV::getPresetDatabase()->findBank("Fix1"));
}

TEST_F(BankFileTest, SingleSubBankAndSinglePresetExportsCountOne)
{
    writeLibrary();
    instance.emplace();
    plugin().selectPresetAt(0, 1, 2, true);
    const juce::File subBankFile = outside("sub.vanvbank");
    const juce::File presetFile = outside("preset.vanvbank");

    ASSERT_EQ(0, exportTo(subBankFile, 1));
    ASSERT_EQ(0, exportTo(presetFile, 2));

    EXPECT_EQ(3u + 2 + 3 * 2 + 2 * 3 * 3, plugintest::chunkTags(subBankFile).size());
    EXPECT_EQ(3u + 2 + 2 + 2 * 3, plugintest::chunkTags(presetFile).size());
    importFrom(presetFile);
    const juce::File imported = bankFolderOf("Fix0");
    EXPECT_EQ("p12", PresetLibraryFiles::readFile(imported.getChildFile("B0/I0/NomInstrument")));
}

TEST_F(BankFileTest, ExportWithoutAFileOrFromAMissingTreeFails)
{
    writeLibrary();
    instance.emplace();
    plugin().selectPresetAt(0, 0, 0, true);
    EXPECT_EQ(1, plugin().exportBank(nullptr));

    files.presetFolder(0, 0, 1).getChildFile("Parametres").deleteFile();
    EXPECT_EQ(1, exportTo(outside("broken.vanvbank"), 0));
}

TEST_F(BankFileTest, RefusedFilesCreateNothing)
{
    struct Case
    {
        const char* name;
        BankFileBuilder file;
        bool warned;
    };
    BankFileBuilder wrongTag;
    wrongTag.add("VANT", "0000");
    wrongTag.add("NBSB", "Fix");
    BankFileBuilder truncated = BankFileBuilder::simpleBank("Cut");
    truncated.bytes.resize(truncated.bytes.size() - 5);
    BankFileBuilder emptySubBank;
    emptySubBank.add("VANT", "0000");
    emptySubBank.add("BANK", "Hollow");
    emptySubBank.add("NBSB", "01");
    emptySubBank.add("SBNK", "Sub");
    emptySubBank.add("NBPR", "00");
    const Case cases[] = {
        {"second chunk is not BANK", wrongTag, true},
        {"ends inside a chunk", truncated, false},
        {"sub-bank without presets", emptySubBank, false},
    };

    writeLibrary();
    instance.emplace();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dialogs.warnings.clear();
        const juce::File bankFile = outside("bad.vanvbank");
        c.file.writeTo(bankFile);
        const int banks = VanthorV::getPresetDatabase()->getNumBanks();

        importFrom(bankFile);

        EXPECT_EQ(banks, VanthorV::getPresetDatabase()->getNumBanks());
        EXPECT_FALSE(files.bankFolder(1).exists());
        EXPECT_EQ(c.warned ? std::vector<std::string> {"Import failed|Your file seems to be corrupted !"}
                           : std::vector<std::string> {},
                  dialogs.warnings);
    }
}

TEST_F(BankFileTest, BankNameWithPathPartsStaysInsideItsOwnFolder)
{
    writeLibrary();
    instance.emplace();
    const juce::File bankFile = outside("escape.vanvbank");
    BankFileBuilder::simpleBank("../../x").writeTo(bankFile);

    importFrom(bankFile);

    EXPECT_NE(-1, VanthorV::getPresetDatabase()->findBank(".._.._x"));
    EXPECT_EQ(".._.._x", PresetLibraryFiles::readFile(bankFolderOf(".._.._x").getChildFile("NomPreset")));
    EXPECT_FALSE(scratch.getRoot().getChildFile("x").exists());
    EXPECT_FALSE(scratch.getRoot().getParentDirectory().getChildFile("x").exists());
    EXPECT_FALSE(scratch.getUserData().getChildFile("x").exists());
}

TEST_F(BankFileTest, ImportGoesToTheFolderTheDatabaseNumbersItWith)
{
    writeLibrary();
    instance.emplace();
    const juce::File bankFile = outside("pads.vanvbank");
    BankFileBuilder::simpleBank("Pads").writeTo(bankFile);

    importFrom(bankFile);
    const int bank = VanthorV::getPresetDatabase()->findBank("Pads");
    ASSERT_NE(-1, bank);
    EXPECT_EQ("Tone", plugin().getPresetNameAt(bank, 0, 0));
    EXPECT_EQ("Pads", PresetLibraryFiles::readFile(bankFolderOf("Pads").getChildFile("NomPreset")));

    // A bank folder the database does not know (left by another session) is never written into.
    files.writeBank(2, "Foreign");
    files.writeSubBank(2, 0, "Kept");
    BankFileBuilder::simpleBank("Late").writeTo(bankFile);
    importFrom(bankFile);
    EXPECT_EQ(-1, VanthorV::getPresetDatabase()->findBank("Late"));
    EXPECT_EQ("Foreign", PresetLibraryFiles::readFile(files.bankFolder(2).getChildFile("NomPreset")));
    EXPECT_EQ("Kept", PresetLibraryFiles::readFile(files.subBankFolder(2, 0).getChildFile("NomBanque")));
}

} // namespace
