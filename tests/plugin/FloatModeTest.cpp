#include "tests/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

// The plug-in flushes subnormal numbers while it renders (it asks for the host's time from
// inside the render, where the host sees the thread's mode) and hands the host's own mode back.
TEST(PluginFloatMode, SubnormalsFlushOnlyInsideTheRenderCallbacks)
{
    ScratchFolders folders;
    HostedInstance instance;
    for (auto call : {vsthost::HostedPlugin::ProcessCall::replacing, vsthost::HostedPlugin::ProcessCall::accumulating})
        for (bool hostFlushes : {false, true})
        {
            SCOPED_TRACE(hostFlushes ? "host flushes" : "host keeps subnormals");
            juce::FloatVectorOperations::disableDenormalisedNumberSupport(hostFlushes);
            instance.host.setProcessCall(call);
            instance.host.getRequestLog().clear();
            instance.host.processBlock(256);

            const auto requests = instance.host.getRequestLog().getRequests(vst::audioMasterGetTime);
            ASSERT_FALSE(requests.empty());
            for (const vsthost::HostRequest& request : requests)
                EXPECT_TRUE(request.denormalsDisabled);
            EXPECT_EQ(juce::FloatVectorOperations::areDenormalsDisabled(), hostFlushes);
        }
    juce::FloatVectorOperations::disableDenormalisedNumberSupport(false);
}
