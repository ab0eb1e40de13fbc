#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

// Thirty seconds of 32 held voices on a patch whose sources are all turned down: the decaying
// states inside every voice must flush to zero instead of sliding into subnormal numbers.
TEST(SlowSilentPatch, HeldVoicesNeverProduceSubnormals)
{
    ScratchFolders folders;
    for (float mode : {0.0f, 2.0f})
    {
        SCOPED_TRACE(mode);
        HostedInstance instance;
        VanthorV& plugin = instance.plugin();
        instance.host.dispatch(vst::effSetProgram, 0, 0);
        plugin.setParameter(156, mode);
        plugin.setParameter(192, 9.0f);
        for (int index : {60, 61, 62, 63})
            plugin.setParameter(index, 0.0f);
        for (int note = 0; note < 32; ++note)
            instance.host.queueMidi(0x90, (uint8_t)(40 + note), 100, 0);

        audiotest::SampleScan total;
        constexpr int kBlock = 512;
        for (int done = 0; done < 44100 * 30; done += kBlock)
        {
            instance.host.processBlock(kBlock);
            for (int channel = 0; channel < 2; ++channel)
            {
                const audiotest::SampleScan scan = audiotest::scanSamples(instance.host.getOutput(channel), kBlock);
                total.nonFinite += scan.nonFinite;
                total.subnormal += scan.subnormal;
            }
        }
        EXPECT_EQ(total.nonFinite, 0u);
        EXPECT_EQ(total.subnormal, 0u);
    }
}
