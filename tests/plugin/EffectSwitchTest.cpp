#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

constexpr double kSwitchRate = 44100.0;
constexpr int kSwitchBlock = 256;

size_t frames(double seconds)
{
    return (size_t)(seconds * kSwitchRate) / kSwitchBlock * kSwitchBlock;
}

std::vector<float> renderSwitchedLeft(HostedInstance& instance, size_t count)
{
    std::vector<float> left;
    while (left.size() < count)
    {
        instance.host.processBlock(kSwitchBlock);
        left.insert(left.end(), instance.host.getOutput(0), instance.host.getOutput(0) + kSwitchBlock);
    }
    return left;
}

// A held note whose waveform has no corners of its own (oscillator B's triangle through a closed
// filter), so that any corner the effect's switch makes stands out; the effects set so that
// their wet paths differ plainly from the dry signal: a chorus half wet, a delay of 50 ms half
// wet with feedback.
void playSmoothNote(HostedInstance& instance)
{
    VanthorV& plugin = instance.plugin();
    plugin.setParameter(156, 0.0f);
    instance.host.dispatch(vst::effSetProgram, 0, 0);
    const std::pair<int, float> settings[] = {
        {60, 0.0f}, {61, 1.0f}, {62, 0.0f}, {111, 0.0f}, {112, 0.0f}, {113, 1.0f}, {17, 0.3f}, {19, 0.0f},
        {96, 0.3f}, {97, 0.6f}, {98, 0.5f}, {131, 0.0f},
        {99, 0.4f}, {100, 0.4f}, {101, 0.5f}, {134, 0.0f}, {132, 0.05f}, {133, 0.05f},
    };
    for (const auto& [index, value] : settings)
        plugin.setParameter(index, value);
    instance.host.queueMidi(0x90, 57, 100, 0);
}

} // namespace

// Switching the chorus or the delay on or off makes no corner in the output: the click detector
// finds nothing sharper around the switch, including the first echoes after it, than in the
// steady sound before and after.
TEST(EffectSwitch, SwitchingAnEffectOnOrOffDoesNotClick)
{
    ScratchFolders folders;
    struct Case
    {
        const char* label;
        int index;
        float from;
        float to;
    };
    const Case cases[] = {
        {"chorus on", 130, 0.0f, 1.0f},
        {"chorus off", 130, 1.0f, 0.0f},
        {"delay on", 135, 0.0f, 1.0f},
        {"delay off", 135, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        HostedInstance instance;
        playSmoothNote(instance);
        instance.plugin().setParameter(c.index, c.from);
        std::vector<float> left = renderSwitchedLeft(instance, frames(1.5));
        const size_t switchFrame = left.size();
        instance.plugin().setParameter(c.index, c.to);
        const std::vector<float> after = renderSwitchedLeft(instance, frames(1.5));
        left.insert(left.end(), after.begin(), after.end());

        ASSERT_GT(audiotest::rms(after), 1.0e-3) << "the note must sound";
        const double ratio = audiotest::clickRatio(left, {switchFrame - frames(0.01), switchFrame + frames(0.2)},
                                                   {{frames(0.5), switchFrame - frames(0.01)},
                                                    {switchFrame + frames(0.5), left.size()}});
        std::printf("%s: click ratio %.3f\n", c.label, ratio);
        EXPECT_LT(ratio, 1.2);
    }
}
