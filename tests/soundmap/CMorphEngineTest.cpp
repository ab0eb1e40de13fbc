/*
 * Feeds CMorphEngine four source records and a set of weights, then checks the destination record
 * it writes. The fixture resets the records and hands the engine a fake support, whose morphModes
 * table decides how a parameter is blended. blendOf() sets a mode, stores four values, runs the
 * blend and reads one parameter back, so a case needs only numbers. Other tests call morph()
 * directly to see what must stay untouched and what happens when weights are zero or too few.
 */
#include "tests/presets/ScratchFolderTest.h"
#include "tests/soundmap/FakeMapSupport.h"

#include "soundmap/CMorphEngine.h"

#include <gtest/gtest.h>

#include <array>

namespace
{

constexpr int kParameter = 120;

class CMorphEngineTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        support = std::make_unique<FakeMapSupport>(settings(), std::vector<FakeMapSupport::Preset> {});
        engine.setSupport(support.get());
        for (ProgramRecord& source : sources)
            resetProgramRecord(source);
        resetProgramRecord(destination);
    }

    // Blends a parameter of the given mode whose value is values[n] in source n.
    float blendOf(int mode, const std::array<float, 4>& values, const std::array<float, 4>& weights)
    {
        // The engine finds the mode through the support, not through an argument of morph(), so it
        // has to be set before the blend.
        support->morphModes[kParameter] = mode;
        for (std::size_t n = 0; n < sources.size(); ++n)
            sources[n].storeParameter(kParameter, values[n]);
        engine.morph(destination, sources, weights);
        return destination.getParameter(kParameter);
    }

    // Declared before the engine and so destroyed after it, because SetUp() gives the engine this
    // object's bare pointer.
    std::unique_ptr<FakeMapSupport> support;
    CMorphEngine engine;
    std::array<ProgramRecord, 4> sources;
    ProgramRecord destination;
};

TEST_F(CMorphEngineTest, EachModeBlendsItsOwnWay)
{
    struct Case
    {
        const char* label;
        int mode;
        std::array<float, 4> values;
        std::array<float, 4> weights;
        float expected;
    };
    // Reciprocals of 128 and 384, a ratio of 3 to 1. The weighted mean of 0 and 1 is then (1/384)
    // / (4/384) = 0.25. The 9.0 values sit in weightless slots, where counting them would spoil
    // the result visibly.
    const float w128 = 1.0f / 128.0f, w384 = 1.0f / 384.0f;
    // The rounded cases pin down floor(mean + 0.5): 2.5 gives 3 and -0.5 gives 0, where rounding
    // halves away from zero would give -1.
    const Case cases[] = {
        {"mean at a quarter of the way", CMorphEngine::kWeightedMean, {0.0f, 1.0f, 9.0f, 9.0f}, {w128, w384, 0, 0}, 0.25f},
        {"mean ignores weightless sources", CMorphEngine::kWeightedMean, {0.2f, 9.0f, 0.6f, 9.0f}, {1, 0, 1, 0}, 0.4f},
        {"heaviest takes the nearer", CMorphEngine::kHeaviestSource, {0.0f, 1.0f, 9.0f, 9.0f}, {w128, w384, 0, 0}, 0.0f},
        {"heaviest on a tie is the lower slot", CMorphEngine::kHeaviestSource, {9.0f, 3.0f, 5.0f, 9.0f}, {0, 2, 2, 0}, 3.0f},
        {"heaviest strictly heavier later", CMorphEngine::kHeaviestSource, {3.0f, 5.0f, 9.0f, 9.0f}, {1, 1.5f, 0, 0}, 5.0f},
        {"rounded 2.5 up", CMorphEngine::kRoundedMean, {2.0f, 3.0f, 0, 0}, {1, 1, 0, 0}, 3.0f},
        {"rounded 2.49 down", CMorphEngine::kRoundedMean, {2.0f, 2.98f, 0, 0}, {1, 1, 0, 0}, 2.0f},
        {"rounded -0.5 to 0", CMorphEngine::kRoundedMean, {-1.0f, 0.0f, 0, 0}, {1, 1, 0, 0}, 0.0f},
        {"rounded -0.51 to -1", CMorphEngine::kRoundedMean, {-1.0f, -0.02f, 0, 0}, {1, 1, 0, 0}, -1.0f},
        {"an unknown mode gives 0", 7, {0.3f, 0.3f, 0, 0}, {1, 1, 0, 0}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_NEAR(c.expected, blendOf(c.mode, c.values, c.weights), 1e-6f);
    }
}

TEST_F(CMorphEngineTest, ASourceAtItsOwnPointDominates)
{
    // About 1,000,000 against 0.005 and 0.0033 for the other two sources, so their pull on 0.8 is
    // far below the tolerance.
    const float atPoint = 1.0f / 0.000001f;
    EXPECT_NEAR(0.8f, blendOf(CMorphEngine::kWeightedMean, {0.8f, 0.1f, 0.5f, 0.0f}, {atPoint, 1.0f / 200, 1.0f / 300, 0}),
                1e-5f);
}

TEST_F(CMorphEngineTest, OnlyMorphableParametersAreWritten)
{
    sources[0].storeParameter(20, 0.2f);
    sources[1].storeParameter(20, 0.6f);
    // The source and the destination hold different ids, so a blend that copied whole records
    // would turn the 5 into 77.
    sources[0].setIntAt(ProgramRecord::kControlMapIdOffset, 77);
    destination.setIntAt(ProgramRecord::kControlMapIdOffset, 5);
    destination.setFloatAt(ProgramRecord::kBankSelectorOffset, 0.5f);
    const std::array<float, 4> weights {1, 1, 0, 0};
    engine.morph(destination, sources, weights);

    EXPECT_NEAR(0.4f, destination.getParameter(20), 1e-6f);
    EXPECT_EQ(5, destination.getIntAt(ProgramRecord::kControlMapIdOffset));
    EXPECT_EQ(0.5f, destination.getFloatAt(ProgramRecord::kBankSelectorOffset));
}

TEST_F(CMorphEngineTest, NoWeightOrShortListsNeverDivideByZeroNorReadPastTheEnd)
{
    destination.storeParameter(kParameter, 0.7f);
    // no source weighs anything: the destination keeps its values instead of a division by zero
    EXPECT_EQ(0.7f, blendOf(CMorphEngine::kWeightedMean, {0.1f, 0.2f, 0.3f, 0.4f}, {0, 0, 0, 0}));

    // two weights for four sources: only the first two are blended
    const std::array<float, 2> weights {1.0f, 3.0f};
    // The sources still hold 0.1 and 0.2 from the blend above, which gives (0.1 * 1 + 0.2 * 3) / 4
    // = 0.175.
    engine.morph(destination, sources, weights);
    EXPECT_NEAR(0.175f, destination.getParameter(kParameter), 1e-6f);
}

} // namespace
