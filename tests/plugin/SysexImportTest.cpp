#include "presets/CCPFileIO.h"
#include "presets/PresetDatabase.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/presets/SysexDumpWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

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
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(plugin.getProductSettings()));
    ASSERT_EQ(file->openAbsolute(dump.getFullPathName().toRawUTF8(), "rb"), 0);
    ASSERT_EQ(plugin.importVsSysex(file.get(), "strings.syx"), 0);
    file->close();

    const int bank = VanthorV::getPresetDatabase()->findBank("strings.syx");
    ASSERT_GE(bank, 0);
    plugin.selectPresetAt(bank, 0, 0, true);
    EXPECT_EQ(plugin.getParameter(156), 1.0f);
    EXPECT_EQ(plugin.getParameter(185), 1.0f);
}
