#include "tests/plugin/EngineStateSnapshot.h"
#include "tests/plugin/PluginTestSupport.h"

#include "plugin/ParamCurve.h"
#include "plugin/PendingParameters.h"
#include "presets/ProgramRecordLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using plugintest::EngineStateSnapshot;
using plugintest::HostedInstance;
using plugintest::ScratchFolders;

TEST(PluginProgram, ReapplyReportsTheHostParametersInOrder)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    plugin.setParameter(30, 0.375f);
    vsthost::HostRequestLog& log = instance.host.getRequestLog();
    log.clear();

    instance.host.dispatch(vst::effSetProgram, 0, 0);
    const auto automated = log.getRequests(vst::audioMasterAutomate);
    ASSERT_EQ(automated.size(), 108u);
    for (int i = 0; i < 108; ++i)
    {
        ASSERT_EQ(automated[(size_t)i].index, i);
        ASSERT_EQ(automated[(size_t)i].opt, plugin.getParameter(i)) << "index " << i;
    }
}

// The last wave of each table oscillator is stored as 1.0 (it once was the centre of a 96th step,
// above 1), so the host reads and is told of values inside 0..1 while the same wave plays; a
// program that still holds the old value plays that wave too.
TEST(PluginProgram, LastWaveNumberReadsInsideTheUnitRange)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    vst::AEffect* effect = instance.host.getEffect();
    char text[32];
    for (int index : {5, 8, 11, 14})
    {
        SCOPED_TRACE(index);
        effect->setParameter(effect, index, 1.0f);
        EXPECT_EQ(effect->getParameter(effect, index), 1.0f);
        plugin.getParameterDisplayText(index, text, (int)sizeof(text));
        EXPECT_STREQ(text, "127");

        std::vector<unsigned char> chunk(plugin.getCurrentRecord().data(), plugin.getCurrentRecord().data() + ProgramRecord::kSize);
        const float oldTop = 95.5f / 95.0f;
        std::memcpy(chunk.data() + ProgramRecordLayout::fieldForParameter(index)->offset, &oldTop, sizeof(oldTop));
        instance.host.dispatch(vst::effSetChunk, 0, (intptr_t)chunk.size(), chunk.data());
        EXPECT_EQ(effect->getParameter(effect, index), 1.0f);
        plugin.getParameterDisplayText(index, text, (int)sizeof(text));
        EXPECT_STREQ(text, "127");
    }

    vsthost::HostRequestLog& log = instance.host.getRequestLog();
    log.clear();
    instance.host.dispatch(vst::effSetProgram, 0, 0);
    for (const vsthost::HostRequest& request : log.getRequests(vst::audioMasterAutomate))
    {
        EXPECT_GE(request.opt, 0.0f) << "index " << request.index;
        EXPECT_LE(request.opt, 1.0f) << "index " << request.index;
    }
}

TEST(PluginProgram, PendingIndicesAreTakenInAscendingOrderAndHeldBack)
{
    PendingParameters pending;
    for (int index : {204, 3, 156, 160, 64, 255, 0, 194, 156, 18, 17, 300, -1})
        pending.mark(index);
    std::vector<int> taken;
    pending.take([&taken](int index) { taken.push_back(index); });
    EXPECT_EQ(taken, (std::vector<int> {0, 3, 17, 18, 64, 156, 160, 194, 204, 255}));

    taken.clear();
    pending.take([&taken](int index) { taken.push_back(index); });
    EXPECT_TRUE(taken.empty());
}

TEST(PluginProgram, ReapplyRestoresTheWholeProgramInTheEngine)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    plugin.setParameter(156, 0.0f);
    plugin.setProgram(0);

    // A program in VS mode with a matrix line, the fine cutoff and a switch away from defaults.
    const std::vector<std::pair<int, float>> program = {{17, 0.45f}, {18, 0.7f},  {108, 0.8f}, {156, 1.0f},
                                                        {148, 0.8f}, {197, 9.0f}, {157, 0.0f}, {191, 2.0f}};
    for (const auto& [index, value] : program)
        plugin.setParameter(index, value);
    plugin.applyPendingParameters();
    const EngineStateSnapshot applied = EngineStateSnapshot::take(plugin.getEngine());
    const CPatchRouter& router = *plugin.getEngine().getPatchRouter();
    EXPECT_EQ(plugin.getEngine().voiceEngine.voices[0].filters[0].cutoff,
              (double)(ParamCurve::van5Cutoff(0.45f) * ParamCurve::fineTuneFactor(0.7f)));
    EXPECT_EQ(router.records[0].matrixMask[3], 9);

    // The engine loses its settings; re-applying the program brings back every one of them, the
    // switches included although their stored side did not change.
    plugin.getEngine().reset();
    CPatchRouter& mutableRouter = *plugin.getEngine().getPatchRouter();
    mutableRouter.setOscWaveforms(0, -1, 0, 0, 0);
    mutableRouter.setFilterCutoff(0, -1, 1000.0f);
    mutableRouter.setMatrixLine(-1, 3, 0, 0.0f, 1);
    mutableRouter.setSynthMode(0, -1);
    plugin.getEngine().setPlayMode(0);

    plugin.setProgram(0);
    plugin.applyPendingParameters();
    EXPECT_EQ(EngineStateSnapshot::take(plugin.getEngine()).firstDifference(applied), "");
}
