#include "tests/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

// Ends the test program when the guarded scope does not finish in time: a hang must fail, not
// stall the suite.
class Watchdog
{
public:
    Watchdog(std::string label, std::chrono::seconds limit)
        : thread([this, label = std::move(label), limit] {
              std::unique_lock<std::mutex> lock(mutex);
              if (!finished.wait_for(lock, limit, [this] { return done; }))
              {
                  std::fprintf(stderr, "hung: %s\n", label.c_str());
                  std::_Exit(3);
              }
          })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        finished.notify_one();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};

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
