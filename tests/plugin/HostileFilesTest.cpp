#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

const char kGoodMap[] = "<map name=\"Good\" id=\"1\"><map name=\"map\"><control type=\"cc\" id=\"20\">"
                        "<entry param=\"17\" min=\"0\" max=\"1\"/></control></map></map>";

} // namespace

// Files that once hung the host or led JUCE past the end of their text. Control maps and their
// defaults file are read while the first instance is made, the preferences file by every
// instance: each is skipped (or, for the preferences, read with the bad bytes replaced), in
// bounded time, and the rest of the folder still loads.
TEST(HostileFiles, UnreadableFilesAreSkippedInBoundedTime)
{
    struct Case
    {
        const char* label;
        const char* path; // inside the user data folder
        std::string bytes;
    };
    const Case cases[] = {
        {"map with a processing instruction inside an element", "control/Hostile.xml", "<map><?a?>b</map>"},
        {"map ending inside a UTF-8 sequence", "control/Hostile.xml", "<p>\xF2"},
        {"map with a stray continuation byte", "control/Hostile.xml", "<map name=\"\x80\"/>"},
        {"map naming a DTD to fetch", "control/Hostile.xml", "<!DOCTYPE map SYSTEM \"Good.xml\"><map>&x;</map>"},
        {"defaults file with a processing instruction", "control/configurations.props",
         "<PROPERTIES><?a?>b</PROPERTIES>"},
        {"defaults file ending inside a UTF-8 sequence", "control/configurations.props", "<p>\xF2"},
        {"preferences ending inside a UTF-8 sequence", "VanthorV.prefs", "\xFE:"},
        {"preferences ending on a lead byte", "VanthorV.prefs", "AnimOn:0\r\n\xF2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ScratchFolders folders;
        const juce::File userData = folders.getUserData();
        userData.getChildFile("control").createDirectory();
        userData.getChildFile("control/Good.xml").replaceWithText(kGoodMap);
        const juce::File hostile = userData.getChildFile(c.path);
        ASSERT_TRUE(hostile.replaceWithData(c.bytes.data(), c.bytes.size()));
        {
            const Watchdog watchdog(c.label, std::chrono::seconds(120));
            HostedInstance instance;
            VanthorV& plugin = instance.plugin();
            const juce::StringArray names = plugin.getControlManager().getMapNames();
            EXPECT_FALSE(names.contains("Hostile"));
            EXPECT_TRUE(names.contains("Good"));
            if (juce::String(c.path) == "VanthorV.prefs")
            {
                EXPECT_EQ(plugin.getParameter(217), c.bytes.rfind("AnimOn:0", 0) == 0 ? 0.0f : 1.0f);
                // The store outlives the test: it leaves with the default it found.
                plugin.setParameter(217, 1.0f);
            }
        }
        // The last instance wrote the defaults file afresh; it reads back.
        const std::unique_ptr<juce::XmlElement> defaults =
            juce::XmlDocument::parse(userData.getChildFile("control/configurations.props"));
        ASSERT_NE(defaults, nullptr);
        EXPECT_EQ(defaults->getTagName(), "PROPERTIES");
    }
}

// A file whose name is not UTF-8 in any folder the first instance lists: the control-map folder,
// the autoload folder and the folder of instance markers. It cannot be named to JUCE, so it is
// skipped with a line in the log, never read or written under another name, and left as it was.
TEST(HostileFiles, FilesWhoseNamesAreNotUtf8AreSkippedWithALogLine)
{
    const std::string notUtf8 = "\x81\xF0" + std::string(9, '\xFF');
    const juce::String logged = "\\x81\\xF0" + juce::String::repeatedString("\\xFF", 9);
    struct Case
    {
        const char* label;
        const char* folder; // inside the user data folder
        std::string suffix;
    };
    const Case cases[] = {
        {"map file", "control", ".xml"},
        {"file without extension among the maps", "control", ""},
        {"bank file to load at start", "autoload", ".vanvbank"},
        {"instance marker", "Vanthor-V2", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ScratchFolders folders;
        const std::filesystem::path userData = folders.getUserData().getFullPathName().toStdString();
        std::filesystem::create_directories(userData / "control");
        std::filesystem::create_directories(userData / c.folder);
        std::ofstream(userData / "control/Good.xml") << kGoodMap;
        const std::filesystem::path hostile = userData / c.folder / (notUtf8 + c.suffix);
        std::ofstream(hostile) << kGoodMap;
        {
            CapturingLogger log;
            HostedInstance instance;
            EXPECT_EQ(instance.plugin().getControlManager().getMapNames(), juce::StringArray("Good"));
            EXPECT_TRUE(log.lines.contains("Skipped a file whose name is not UTF-8: " + juce::String(userData.string())
                                           + "/" + c.folder + "/" + logged + c.suffix));
        }
        std::set<std::string> controlFiles;
        for (const auto& entry : std::filesystem::directory_iterator(userData / "control"))
            controlFiles.insert(entry.path().filename().string());
        std::set<std::string> expected {"Good.xml", "configurations.props"};
        if (std::string(c.folder) == "control")
            expected.insert(notUtf8 + c.suffix);
        EXPECT_EQ(controlFiles, expected) << "no map written under another name";
        std::ifstream in(hostile);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), kGoodMap);
    }
}
