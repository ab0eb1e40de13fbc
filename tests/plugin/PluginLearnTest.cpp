#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/CapturingLogger.h"

#include "plugin/ControlMapAlreadyExists.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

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

std::string contentsOf(const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    return std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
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
            learn(instance, parameter, firstNumber + round);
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
        EXPECT_EQ(contentsOf(refused), c.bytes);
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
    EXPECT_EQ(contentsOf(refused), bytes);
}
