/*
 * The tests build sysex dumps in memory, write them to a scratch folder, open them through
 * CCPFileIO and hand the open file to one of the plug-in's two importers. They then judge the
 * import from several sides: its return value, the banks in the shared preset database, the
 * parameters or files that result, and the warnings caught by RecordingDialogs. The scratch
 * folders come first in each test, because the hosted instance has to start inside them and be
 * destroyed before them.
 */
#include "presets/CCPFileIO.h"
#include "presets/PresetDatabase.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/RecordingDialogs.h"
#include "tests/presets/SysexDumpWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

// A VS program dump becomes a bank whose first preset plays in VS mode with its mix envelope.
TEST(PluginSysexImport, ImportedVsPresetSelectsVsModeAndMixEnvelope)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();

    const juce::File dump = folders.getRoot().getChildFile("strings.syx");
    const sysextest::Bytes bytes = sysextest::vsMessage(1, {sysextest::VsRecordPacker().record()});
    ASSERT_TRUE(dump.replaceWithData(bytes.data(), bytes.size()));
    // The caller owns the file object; it opens the dump for binary reading before the import and
    // closes it afterwards, as the importer is handed an already open file.
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(plugin.getProductSettings()));
    ASSERT_EQ(file->openAbsolute(dump.getFullPathName().toRawUTF8(), "rb"), 0);
    ASSERT_EQ(plugin.importVsSysex(file.get(), "strings.syx"), 0);
    file->close();

    // The bank is found by the name passed to the import, not by a fixed index. A negative result
    // means there is no such bank, so the test stops before using it as an index.
    const int bank = VanthorV::getPresetDatabase()->findBank("strings.syx");
    ASSERT_GE(bank, 0);
    plugin.selectPresetAt(bank, 0, 0, true);
    EXPECT_EQ(plugin.getParameter(156), 1.0f);
    EXPECT_EQ(plugin.getParameter(185), 1.0f);
}

// Another instance wrote a bank into the folder after the library's last: the imports of either
// instrument's dump take folders past it and leave it as it is; an import that succeeds says
// nothing.
TEST(PluginSysexImport, ImportsLeaveABankOfAnotherInstanceAsItIs)
{
    ScratchFolders folders;
    // The library is written before the instance exists, so the plug-in finds bank 0 already there
    // when it starts.
    plugintest::PresetLibraryFiles files(folders.getUserData());
    files.writeBank(0, "Fix");
    files.writeSubBank(0, 0, "A");
    files.writePreset(0, 0, 0, "a0", "VOLUME 5.0e-01\n");
    RecordingDialogs dialogs;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();

    // EXPECT is used here instead of ASSERT because the lambda returns a value, and a failing
    // ASSERT returns without one. The name serves both as the file's name on disk and as the name
    // the import is given.
    const auto importDump = [&](const sysextest::Bytes& bytes, bool vs, const char* name) {
        const juce::File dump = folders.getRoot().getChildFile(name);
        EXPECT_TRUE(dump.replaceWithData(bytes.data(), bytes.size()));
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(plugin.getProductSettings()));
        EXPECT_EQ(file->openAbsolute(dump.getFullPathName().toRawUTF8(), "rb"), 0);
        const int result = vs ? plugin.importVsSysex(file.get(), name) : plugin.importVan5Sysex(file.get(), name);
        file->close();
        return result;
    };
    const sysextest::Bytes van5 = sysextest::van5Message(0, {});
    const sysextest::Bytes vs = sysextest::vsMessage(1, {sysextest::VsRecordPacker().record()});

    // With bank 0 present at the start, this import takes the next folder, which makes folder 2
    // the one that the following import would reach.
    ASSERT_EQ(importDump(van5, false, "first.syx"), 0);
    EXPECT_TRUE(dialogs.warnings.empty());

    // These files go straight to disk while the instance is running, without a call to its
    // database.
    files.writeBank(2, "Foreign");
    files.writeSubBank(2, 0, "Kept");
    // Both imports use the same name on purpose: the first bank keeps "late.syx" and the second
    // becomes "late.syx.1", so neither replaces the other.
    EXPECT_EQ(importDump(van5, false, "late.syx"), 0);
    EXPECT_EQ(importDump(vs, true, "late.syx"), 0);

    EXPECT_TRUE(dialogs.warnings.empty());
    PresetDatabase* database = VanthorV::getPresetDatabase();
    EXPECT_NE(database->findBank("late.syx"), -1);
    EXPECT_NE(database->findBank("late.syx.1"), -1);
    // The names are read back from disk, since an import that had taken folder 2 would show there
    // as a changed name.
    EXPECT_EQ("Foreign", plugintest::PresetLibraryFiles::readFile(files.bankFolder(2).getChildFile("NomPreset")));
    EXPECT_EQ("Kept", plugintest::PresetLibraryFiles::readFile(files.subBankFolder(2, 0).getChildFile("NomBanque")));
}

// A file that holds no dump of the chosen instrument, and a dump whose bank cannot be written,
// import nothing and tell the user why, once per import.
TEST(PluginSysexImport, AFailedImportTellsTheUserWhy)
{
    ScratchFolders folders;
    RecordingDialogs dialogs;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    // The count is taken before the first import, and every case is held against it.
    const int banks = VanthorV::getPresetDatabase()->getNumBanks();

    const std::string noVan5 = "Import failed|The file holds no complete Van 5 program dump, so nothing was imported.";
    const std::string noVs = "Import failed|The file holds no complete Van VS program dump, so nothing was imported.";
    const std::string notWritten = "Import failed|The dump could not be written to the preset library, so nothing "
                                   "was imported. Check that the disk has room and that the preset folder can be "
                                   "written to.";
    const sysextest::Bytes text = {'n', 'o', 't', ' ', 'a', ' ', 'd', 'u', 'm', 'p'};
    const sysextest::Bytes van5 = sysextest::van5Message(0, {});
    struct Case
    {
        const char* label;
        sysextest::Bytes bytes;
        // Chooses the importer, not the kind of bytes: the third case hands a valid Van 5 dump to
        // the VS importer, which must refuse it just as it refuses plain text.
        bool vs;
        bool libraryWritable;
        std::string told;
    };
    // The case with the unwritable library has to stay last, because it destroys the library's
    // folder and nothing puts it back for a later case.
    const Case cases[] = {
        {"a text file as a Van5 dump", text, false, true, noVan5},
        {"a text file as a VS dump", text, true, true, noVs},
        {"a Van5 dump as a VS dump", van5, true, true, noVs},
        {"a Van5 dump into a library that cannot be written", van5, false, false, notWritten},
    };
    const juce::File library = folders.getUserData().getChildFile("save");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // the library's folder is a plain file: no bank folder can be made in it
        if (!c.libraryWritable)
        {
            // The folder must be gone before a plain file can take its path.
            ASSERT_TRUE(library.deleteRecursively());
            ASSERT_TRUE(library.replaceWithText("not a folder"));
        }
        // Warnings pile up across cases, so they are cleared to let the check below count those of
        // this import alone.
        dialogs.warnings.clear();
        const juce::File dump = folders.getRoot().getChildFile("dump.syx");
        ASSERT_TRUE(dump.replaceWithData(c.bytes.data(), c.bytes.size()));
        std::unique_ptr<CCPFileIO> file(CCPFileIO::create(plugin.getProductSettings()));
        ASSERT_EQ(file->openAbsolute(dump.getFullPathName().toRawUTF8(), "rb"), 0);
        const int result =
            c.vs ? plugin.importVsSysex(file.get(), "dump.syx") : plugin.importVan5Sysex(file.get(), "dump.syx");
        file->close();

        EXPECT_EQ(result, -1);
        // Comparing the whole list fails on a missing warning, a second one or a different text.
        EXPECT_EQ(dialogs.warnings, std::vector<std::string> {c.told});
        EXPECT_EQ(VanthorV::getPresetDatabase()->getNumBanks(), banks);
    }
}
