#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Watchdog.h"

#include "plugin/ControlMapAlreadyExists.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;
using FileBytes::bytesOf;

namespace
{

void sendController(HostedInstance& instance, int number, int value)
{
    instance.host.queueMidi(0xB0, (uint8_t)number, (uint8_t)value, 0);
    instance.host.processBlock(32);
}

// Learns controller number for the parameter the way the editor does: the learn target, the
// learning flag, a controller message and the editor's idle.
void learn(HostedInstance& instance, int parameter, int number)
{
    ControlManager& manager = instance.plugin().getControlManager();
    instance.plugin().selectLearnTarget(parameter);
    manager.setLearning(true);
    sendController(instance, number, 64);
    instance.host.dispatch(vst::effEditIdle);
    manager.setLearning(false);
}

// The audio path only tries the control maps' lock and skips a controller while another instance
// holds it (one starting or closing on another thread): the user moves the controller again, until
// it is learned.
void learnBesideOtherInstances(HostedInstance& instance, int parameter, int number)
{
    constexpr int kMostMoves = 100;
    for (int move = 0;
         move < kMostMoves && instance.plugin().getControlManager().getControllerNumber(parameter) != number; ++move)
        learn(instance, parameter, number);
}

// Whether a full sweep of the controller takes the parameter up from 0.
bool controllerMovesParameter(HostedInstance& instance, int number, int parameter)
{
    instance.plugin().setParameter(parameter, 0.0f);
    sendController(instance, number, 127);
    for (int block = 0; block < 50; ++block)
        instance.host.processBlock(32);
    return instance.plugin().getParameter(parameter) > 0.0f;
}

// Writes Default.xml into the control folder of a fresh user folder.
juce::File writeDefaultMap(const ScratchFolders& folders, const std::string& bytes)
{
    const juce::File control = folders.getUserData().getChildFile("control");
    control.createDirectory();
    const juce::File file = control.getChildFile("Default.xml");
    file.replaceWithData(bytes.data(), bytes.size());
    return file;
}

// Whether a line of the log says that the file was not written.
bool logsNotWritten(const CapturingLogger& log, const juce::File& file)
{
    for (const juce::String& line : log.lines)
        if (line.startsWith("Cannot write the file (") && line.endsWith("): " + file.getFullPathName()))
            return true;
    return false;
}

} // namespace

// On a fresh user folder learning works at once, in the first instance and in a second one,
// and what they learned is there at the next start of the plug-in.
TEST(PluginLearn, FreshUserFolderLearnsAtOnceAndKeepsItForTheNextStart)
{
    ScratchFolders folders;
    {
        auto first = std::make_unique<HostedInstance>();
        learn(*first, 17, 74);
        EXPECT_EQ(first->plugin().getControlManager().getControllerType(17), 1);
        EXPECT_EQ(first->plugin().getControlManager().getControllerNumber(17), 74);
        EXPECT_TRUE(controllerMovesParameter(*first, 74, 17));

        HostedInstance second;
        learn(second, 22, 75);
        EXPECT_EQ(second.plugin().getControlManager().getControllerNumber(22), 75);
        EXPECT_TRUE(controllerMovesParameter(second, 75, 22));
        EXPECT_EQ(second.plugin().getControlManager().getMapNames(), juce::StringArray({"Default"}));
        first.reset();
    }

    const juce::File control = folders.getUserData().getChildFile("control");
    EXPECT_TRUE(control.getChildFile("Default.xml").existsAsFile());
    EXPECT_TRUE(control.getChildFile("configurations.props").loadFileAsString().contains("val=\"Default\""));

    HostedInstance next;
    ControlManager& manager = next.plugin().getControlManager();
    EXPECT_EQ(manager.getCurrentMapName(), "Default");
    EXPECT_EQ(manager.getControllerNumber(17), 74);
    EXPECT_EQ(manager.getControllerNumber(22), 75);
    EXPECT_TRUE(controllerMovesParameter(next, 74, 17)) << "without learning again";
}

// Two instances started at once on a fresh user folder, each learning its own parameter: they
// share one default configuration, and everything learned is there at the next start. Run under
// ThreadSanitizer.
TEST(PluginLearnConcurrency, InstancesStartingAtOnceShareOneDefault)
{
    ScratchFolders folders;
    constexpr int kRounds = 6;
    auto run = [](int parameter, int firstNumber) {
        for (int round = 0; round < kRounds; ++round)
        {
            HostedInstance instance;
            learnBesideOtherInstances(instance, parameter, firstNumber + round);
        }
    };
    std::thread a(run, 17, 20);
    std::thread b(run, 22, 40);
    a.join();
    b.join();

    HostedInstance next;
    ControlManager& manager = next.plugin().getControlManager();
    EXPECT_EQ(manager.getMapNames(), juce::StringArray({"Default"}));
    EXPECT_EQ(manager.getControllerNumber(17), 20 + kRounds - 1);
    EXPECT_EQ(manager.getControllerNumber(22), 40 + kRounds - 1);
}

TEST(PluginLearn, ControllerLearnedWhileLearningDrivesTheParameterThroughGlides)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    ControlManager& manager = plugin.getControlManager();
    manager.createMap("Live");
    plugin.setParameter(17, 0.0f);

    plugin.selectLearnTarget(17);
    manager.setLearning(true);
    sendController(instance, 20, 10);
    sendController(instance, 20, 20);
    EXPECT_EQ(manager.getControllerType(17), 0) << "learned only at the editor's next idle";

    instance.host.dispatch(vst::effEditIdle);
    manager.setLearning(false);
    EXPECT_EQ(manager.getControllerType(17), 1);
    EXPECT_EQ(manager.getControllerNumber(17), 20);
    EXPECT_EQ(plugin.getParameter(17), 0.0f);

    sendController(instance, 20, 127);
    float previous = plugin.getParameter(17);
    int blocks = 0;
    while (plugin.getParameter(17) != 1.0f && blocks < 2000)
    {
        instance.host.processBlock(32);
        EXPECT_GE(plugin.getParameter(17), previous);
        previous = plugin.getParameter(17);
        ++blocks;
    }
    EXPECT_EQ(plugin.getParameter(17), 1.0f);
    EXPECT_GT(blocks, 100);
}

TEST(PluginLearn, ChunkCarriesTheCurrentMap)
{
    ScratchFolders folders;
    HostedInstance first;
    ControlManager& manager = first.plugin().getControlManager();
    manager.createMap("Alpha");
    manager.createMap("Beta");
    const int betaId = manager.getCurrentMapId();
    ASSERT_GE(betaId, 0);

    void* data = nullptr;
    const intptr_t size = first.host.dispatch(vst::effGetChunk, 0, 0, &data);
    ASSERT_EQ(size, (intptr_t)sizeof(ProgramRecord));
    std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    int32_t storedId = 0;
    std::memcpy(&storedId, chunk.data() + ProgramRecord::kControlMapIdOffset, 4);
    EXPECT_EQ(storedId, betaId);

    HostedInstance second;
    second.host.dispatch(vst::effSetChunk, 0, size, chunk.data());
    EXPECT_EQ(second.plugin().getControlManager().getCurrentMapId(), betaId);

    const int32_t unknownId = 9999;
    std::memcpy(chunk.data() + ProgramRecord::kControlMapIdOffset, &unknownId, 4);
    second.host.dispatch(vst::effSetChunk, 0, size, chunk.data());
    EXPECT_EQ(second.plugin().getControlManager().getCurrentMapId(), -1);
}

// A map file that the reader refuses still holds the user's assignments: a start and a close
// leave it byte for byte as it was, the log names it, and the configuration made because no
// other is stored takes the next free name and is the default.
TEST(PluginLearn, AMapFileThatCannotBeReadIsLeftAsItIs)
{
    const std::string entries =
        "<map name=\"map\"><control type=\"cc\" id=\"20\"><entry param=\"17\" min=\"0\" max=\"1\"/></control></map></map>";
    struct Case
    {
        const char* label;
        std::string bytes;
    };
    const Case cases[] = {
        {"Latin-1 byte in a comment", "<!-- r\xE9glages -->\n<map name=\"Default\" id=\"0\">" + entries},
        {"XML syntax error", "<map name=\"Default\" id=\"0\"" + entries},
        {"document type declaration", "<!DOCTYPE map>\n<map name=\"Default\" id=\"0\">" + entries},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ScratchFolders folders;
        const juce::File refused = writeDefaultMap(folders, c.bytes);
        {
            CapturingLogger log;
            HostedInstance instance;
            ControlManager& manager = instance.plugin().getControlManager();
            EXPECT_EQ(manager.getMapNames(), juce::StringArray({"Default 2"}));
            EXPECT_EQ(manager.getCurrentMapName(), "Default 2");
            EXPECT_TRUE(log.holds(refused.getFullPathName()));
            learn(instance, 22, 75);
        }
        EXPECT_EQ(bytesOf(refused), c.bytes);
        const juce::File control = refused.getParentDirectory();
        EXPECT_TRUE(control.getChildFile("Default 2.xml").loadFileAsString().contains("param=\"22\""));
        EXPECT_TRUE(control.getChildFile("configurations.props").loadFileAsString().contains("val=\"Default 2\""));
    }
}

// The name of a map file that cannot be read is taken: neither a new configuration nor a copy
// of the current one is stored under it.
TEST(PluginLearn, TheNameOfAMapFileThatCannotBeReadIsTaken)
{
    ScratchFolders folders;
    const std::string bytes = "<map name=\"Default\" id=\"0\"<map name=\"map\"/></map>";
    const juce::File refused = writeDefaultMap(folders, bytes);
    {
        HostedInstance instance;
        ControlManager& manager = instance.plugin().getControlManager();
        learn(instance, 17, 74);
        EXPECT_THROW(manager.createMap("Default"), ControlMapAlreadyExists);
        EXPECT_THROW(manager.saveMapAs("Default"), ControlMapAlreadyExists);
        EXPECT_EQ(manager.getMapNames(), juce::StringArray({"Default 2"}));
        EXPECT_EQ(manager.getCurrentMapName(), "Default 2");
        EXPECT_EQ(manager.getControllerNumber(17), 74) << "the current map is kept";
    }
    EXPECT_EQ(bytesOf(refused), bytes);
}

// Names that read as markup, typed for a new configuration that then becomes the default (the
// one made at the start is deleted). The close writes them in bounded time, and the next start
// makes the same map the default with what was learned in it.
TEST(PluginLearn, AMapNamedLikeMarkupIsWrittenAndIsTheDefaultAtTheNextStart)
{
    const char* const names[] = {"<A1>><?\?>>", "<a>", "<?x?>", "&amp;", "\"", "'"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        ScratchFolders folders;
        const Watchdog watchdog(std::string("close and start with the map ") + name, std::chrono::seconds(120));
        {
            HostedInstance instance;
            ControlManager& manager = instance.plugin().getControlManager();
            manager.createMap(name);
            manager.loadMap("Default");
            ASSERT_TRUE(manager.deleteCurrentMap());
            ASSERT_EQ(manager.getCurrentMapName(), name);
            learn(instance, 17, 74);
        }
        const std::unique_ptr<juce::XmlElement> defaults = juce::XmlDocument::parse(
            folders.getUserData().getChildFile("control").getChildFile("configurations.props"));
        ASSERT_NE(defaults, nullptr);
        const juce::XmlElement* value = defaults->getChildByAttribute("name", "default");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getStringAttribute("val"), name);
        EXPECT_EQ(value->getNumChildElements(), 0);

        HostedInstance next;
        ControlManager& manager = next.plugin().getControlManager();
        EXPECT_EQ(manager.getMapNames(), juce::StringArray(juce::String(name)));
        EXPECT_EQ(manager.getCurrentMapName(), name);
        EXPECT_EQ(manager.getControllerNumber(17), 74);
    }
}

// An entry under the default configuration's file name that is not a map file is never opened
// or written over: the log names it, the configuration made at the start is "Default 2", and
// what is learned there is assigned at the next start.
TEST(PluginLearn, AnEntryNamedLikeAMapFileThatIsNotAFileTakesTheName)
{
    enum class Kind
    {
        folderWithFile,
        fifo,
        linkToFolder,
    };
    struct Case
    {
        const char* label;
        Kind kind;
    };
    const Case cases[] = {
        {"folder holding a file", Kind::folderWithFile},
        {"FIFO", Kind::fifo},
        {"link to a folder", Kind::linkToFolder},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ScratchFolders folders;
        const std::filesystem::path userData = folders.getUserData().getFullPathName().toStdString();
        const std::filesystem::path entry = userData / "control" / "Default.xml";
        const std::filesystem::path folder = c.kind == Kind::linkToFolder ? userData / "elsewhere" : entry;
        std::filesystem::create_directories(userData / "control");
        if (c.kind == Kind::fifo)
        {
            ASSERT_EQ(::mkfifo(entry.c_str(), 0644), 0);
        }
        else
        {
            std::filesystem::create_directories(folder);
            juce::File(folder.string()).getChildFile("notes.txt").replaceWithText("kept");
        }
        if (c.kind == Kind::linkToFolder)
        {
            std::filesystem::create_directory_symlink(folder, entry);
        }
        const Watchdog watchdog(c.label, std::chrono::seconds(120));
        {
            CapturingLogger log;
            HostedInstance instance;
            ControlManager& manager = instance.plugin().getControlManager();
            EXPECT_EQ(manager.getMapNames(), juce::StringArray({"Default 2"}));
            EXPECT_EQ(manager.getCurrentMapName(), "Default 2");
            EXPECT_TRUE(log.holds("Skipped a control map entry that is not a regular file; it is left as it is: "
                                  + juce::String(entry.string())));
            learn(instance, 22, 75);
        }
        const auto status = std::filesystem::symlink_status(entry);
        switch (c.kind)
        {
        case Kind::folderWithFile: EXPECT_TRUE(std::filesystem::is_directory(status)); break;
        case Kind::fifo: EXPECT_TRUE(std::filesystem::is_fifo(status)); break;
        case Kind::linkToFolder: EXPECT_TRUE(std::filesystem::is_symlink(status)); break;
        }
        if (c.kind != Kind::fifo)
        {
            EXPECT_EQ(juce::File(folder.string()).getChildFile("notes.txt").loadFileAsString(), "kept");
        }

        HostedInstance next;
        ControlManager& manager = next.plugin().getControlManager();
        EXPECT_EQ(manager.getMapNames(), juce::StringArray({"Default 2"}));
        EXPECT_EQ(manager.getCurrentMapName(), "Default 2");
        EXPECT_EQ(manager.getControllerNumber(22), 75);
    }
}

// A save at the close that cannot write, in ways that stop root as well: the log names each
// file that was not written, and whatever took the place of the file or the folder is kept.
TEST(PluginLearn, ASaveThatFailsIsLoggedWithItsFileName)
{
    enum class Change
    {
        folderInTheMapsPlace,
        controlFolderRemoved,
        controlFolderReplacedByAFile,
    };
    struct Case
    {
        const char* label;
        Change change;
    };
    const Case cases[] = {
        {"a folder holding a file in the map file's place", Change::folderInTheMapsPlace},
        {"the control folder removed", Change::controlFolderRemoved},
        {"the control folder replaced by a file", Change::controlFolderReplacedByAFile},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ScratchFolders folders;
        const juce::File control = folders.getUserData().getChildFile("control");
        const juce::File map = control.getChildFile("Default.xml");
        const juce::File defaults = control.getChildFile("configurations.props");
        CapturingLogger log;
        {
            HostedInstance instance;
            ASSERT_EQ(instance.plugin().getControlManager().getCurrentMapName(), "Default");
            learn(instance, 22, 75);
            switch (c.change)
            {
            case Change::folderInTheMapsPlace:
                ASSERT_TRUE(map.getChildFile("notes.txt").create());
                break;
            case Change::controlFolderRemoved:
                ASSERT_TRUE(control.deleteRecursively());
                break;
            case Change::controlFolderReplacedByAFile:
                ASSERT_TRUE(control.deleteRecursively());
                ASSERT_TRUE(control.replaceWithText("kept"));
                break;
            }
        }
        EXPECT_TRUE(logsNotWritten(log, map));
        switch (c.change)
        {
        case Change::folderInTheMapsPlace:
            EXPECT_TRUE(map.getChildFile("notes.txt").existsAsFile());
            EXPECT_FALSE(logsNotWritten(log, defaults));
            EXPECT_TRUE(defaults.existsAsFile());
            break;
        case Change::controlFolderRemoved:
            EXPECT_TRUE(logsNotWritten(log, defaults));
            EXPECT_FALSE(control.exists()) << "no folder is made";
            break;
        case Change::controlFolderReplacedByAFile:
            EXPECT_TRUE(logsNotWritten(log, defaults));
            EXPECT_EQ(control.loadFileAsString(), "kept");
            break;
        }
    }
}
