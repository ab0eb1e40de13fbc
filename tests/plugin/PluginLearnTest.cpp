#include "tests/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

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

} // namespace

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
