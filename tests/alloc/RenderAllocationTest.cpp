#include "tests/alloc/AllocationCounter.h"
#include "tests/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <array>

using plugintest::ScratchFolders;

namespace
{
// A host that keeps no record of what it is asked, so that every allocation counted is the
// plug-in's own.
intptr_t quietHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}
} // namespace

// Ten seconds of Hybrid rendering through chorus and delay with note traffic, parameter changes,
// mode switches and matrix changes, after start-up and across a change to 96 kHz made while
// suspended: not one heap allocation. The plug-in is called directly with events and buffers
// prepared beforehand, so only its own allocations are counted.
TEST(RenderAllocation, NoAllocationWhileRendering)
{
    ScratchFolders folders;
    vst::AEffect* effect = plugintest::entry(quietHost);
    ASSERT_NE(effect, nullptr);
    VanthorV& plugin = *static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(effect));
    plugin.setParameter(156, 2.0f);
    plugin.setParameter(192, 9.0f);
    plugin.setParameter(130, 1.0f);
    plugin.setParameter(135, 1.0f);
    // 3000 ms: at 96 kHz longer than the delay ring of 44.1 kHz holds.
    plugin.setParameter(132, 1.0f);

    constexpr int kBlock = 256;
    constexpr int kBlocks = 44100 * 10 / kBlock;
    std::array<float, kBlock> left {};
    std::array<float, kBlock> right {};
    float* outputs[2] = {left.data(), right.data()};
    std::array<vst::VstMidiEvent, 2> midi {};
    struct
    {
        int32_t numEvents;
        intptr_t reserved;
        vst::VstEvent* events[2];
    } events {2, 0, {reinterpret_cast<vst::VstEvent*>(&midi[0]), reinterpret_cast<vst::VstEvent*>(&midi[1])}};
    for (vst::VstMidiEvent& event : midi)
    {
        event.type = vst::kVstMidiType;
        event.byteSize = sizeof(vst::VstMidiEvent);
    }

    long allocations = 0;
    alloctest::startCounting();
    for (int block = 0; block < kBlocks; ++block)
    {
        if (block == kBlocks / 2)
        {
            allocations += alloctest::stopCounting();
            effect->dispatcher(effect, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
            effect->dispatcher(effect, vst::effSetSampleRate, 0, 0, nullptr, 96000.0f);
            effect->dispatcher(effect, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
            alloctest::startCounting();
        }
        midi[0].midiData[0] = 0x90;
        midi[0].midiData[1] = (uint8_t)(36 + block % 48);
        midi[0].midiData[2] = 100;
        midi[0].deltaFrames = block % kBlock;
        midi[1].midiData[0] = 0x80;
        midi[1].midiData[1] = (uint8_t)(36 + (block + 40) % 48);
        midi[1].deltaFrames = 0;
        effect->dispatcher(effect, vst::effProcessEvents, 0, 0, &events, 0.0f);
        plugin.setParameter(17, (float)(block % 100) / 100.0f);
        plugin.setParameter(57, (float)(block % 50) / 50.0f);
        if (block % 400 == 0)
            plugin.setParameter(156, (float)((block / 400) % 3));
        if (block % 150 == 0)
            plugin.setIntParameter(198, block % 300 == 0 ? -1 : 64);
        effect->processReplacing(effect, nullptr, outputs, kBlock);
    }
    allocations += alloctest::stopCounting();
    EXPECT_EQ(allocations, 0);
    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
}
