/*
 * Tests the editor host with the real plug-in library, first inside this process and then through
 * the command-line tool. The fixture redirects the plug-in's data folders, loads the library,
 * brings an instance to its running state and creates a host whose editor is still closed. The
 * objects depend on each other in that order and are taken down in reverse.
 */
#include "tests/support/PrivateDisplay.h"
#include "tools/editorhost/EditorHost.h"
#include "tools/host/PluginLibrary.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using editorhost::EditorHost;
using editorhost::WindowSize;

namespace
{

constexpr int kWindowTimeoutMs = 5000;

// A scratch folder for the plug-in's user data and temporary files, for the life of the object.
class ScratchData
{
public:
    ScratchData()
    {
        const char* base = std::getenv("TMPDIR");
        // The process id gives each running test program a folder of its own.
        root = std::filesystem::path(base != nullptr ? base : "/tmp") / ("vanthor-editorhost-" + std::to_string(getpid()));
        std::filesystem::create_directories(root);
        setenv("VANTHOR_USER_DATA", (root / "userdata").c_str(), 1);
        setenv("TEMP", (root / "temp").c_str(), 1);
    }

    // The variables go first, so that nothing started later is pointed at a folder that no longer
    // exists.
    ~ScratchData()
    {
        unsetenv("VANTHOR_USER_DATA");
        unsetenv("TEMP");
        std::filesystem::remove_all(root);
    }

    const std::filesystem::path& path() const { return root; }

private:
    std::filesystem::path root;
};

// The built plug-in library, loaded through its entry as a host loads it, with its editor host.
class PluginEditorHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PrivateDisplay::start()) << "cannot start Xvfb";
        ASSERT_TRUE(library.load(VANTHOR_PLUGIN_PATH)) << library.getError();
        plugin = std::make_unique<vsthost::HostedPlugin>();
        ASSERT_TRUE(plugin->instantiate(library.getEntry()));
        plugin->open();
        plugin->setSampleRate(44100.0);
        plugin->setBlockSize(512);
        plugin->resume();
        host = std::make_unique<EditorHost>(*plugin);
    }

    // The host works on the plug-in, and the plug-in's code lies in the library, which stays
    // loaded until the members are destroyed after this.
    void TearDown() override
    {
        host.reset();
        plugin.reset();
    }

    // Declared first, so the variables are set before the library is loaded and the folder
    // outlives it.
    ScratchData scratch;
    vsthost::PluginLibrary library;
    std::unique_ptr<vsthost::HostedPlugin> plugin;
    std::unique_ptr<EditorHost> host;
};

} // namespace

TEST_F(PluginEditorHost, OpensTheEditorInAWindowOfItsRectangle)
{
    // Asked before opening, so the window is measured against what the plug-in announced.
    const auto rect = host->getEditorSize();
    ASSERT_TRUE(rect.has_value());
    ASSERT_TRUE(host->open()) << host->getError();
    EXPECT_EQ(host->getWindowSize(), *rect);
    // Waits, since the editor's own window may appear only after some idle passes.
    EXPECT_TRUE(host->idleUntil([&] { return host->countChildren() == 1; }, kWindowTimeoutMs));

    const juce::Image image = host->grab();
    EXPECT_EQ(image.getWidth(), rect->width);
    EXPECT_EQ(image.getHeight(), rect->height);
}

TEST_F(PluginEditorHost, TwentyOpenCloseCyclesLeaveTheWindowsChildrenAsBefore)
{
    // One cycle before counting, so that whatever the first opening leaves for good is part of the
    // baseline and only growth per cycle fails.
    ASSERT_TRUE(host->open()) << host->getError();
    host->idleFor(3 * EditorHost::kIdleIntervalMs);
    host->close();
    const int before = host->countChildren();
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        ASSERT_TRUE(host->open()) << host->getError();
        EXPECT_TRUE(host->idleUntil([&] { return host->countChildren() == before + 1; }, kWindowTimeoutMs))
            << "cycle " << cycle;
        host->close();
        // Checked without waiting: the child must be gone by the time close() returns.
        EXPECT_EQ(host->countChildren(), before) << "cycle " << cycle;
    }
}

// The command-line tool, run as a user runs it, on this program's display.
TEST_F(PluginEditorHost, ToolRunsTheStepsGivenOnItsCommandLine)
{
    // The tool loads the library in its own process, so this instance is ended first. TearDown
    // then resets empty pointers, which does nothing.
    host.reset();
    plugin.reset();
    const std::filesystem::path picture = scratch.path() / "editor.png";
    // The quotes keep a step with spaces one argument. Sending errors into the same pipe puts them
    // in the failure message, and any stray one breaks the exact comparison.
    const std::string command = std::string(VANTHOR_EDITORHOST_PATH) + " " + VANTHOR_PLUGIN_PATH
                                + " --step open --step 'idle 10' --step size --step 'grab " + picture.string()
                                + "' --step close --step children 2>&1";
    FILE* tool = popen(command.c_str(), "r");
    ASSERT_NE(tool, nullptr);
    std::string output;
    char buffer[256];
    // Read to the end before pclose, so the tool cannot stall on a full pipe; pclose then waits
    // for its exit status.
    while (fgets(buffer, sizeof buffer, tool) != nullptr)
        output += buffer;
    EXPECT_EQ(pclose(tool), 0) << output;
    // A new instance plays the Van5 mode, whose layout hides the top 180 rows: the editor asks
    // for the smaller window as soon as it shows the mode.
    EXPECT_EQ(output, "resized 1010 507\nsize 1010 507\nchildren 0\n");

    // The picture must have the reduced size as well, which shows that it was grabbed after the
    // resize.
    const juce::Image image = juce::ImageFileFormat::loadFrom(juce::File(picture.string()));
    EXPECT_EQ(image.getWidth(), 1010);
    EXPECT_EQ(image.getHeight(), 507);
}
