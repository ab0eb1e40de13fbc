/*
 * Checks the connections the router makes inside each voice, by comparing them with written lists
 * instead of listening. A snapshot of a voice is reduced to pairs of destination and key, and the
 * expected set is joined from the fixed patch, the chain of the mode and the matrix connections.
 * Amounts are read separately through amountOf. The number of free buffers in the pool serves as a
 * second witness, since a leaked buffer need not show in the connections. The fixture starts each
 * test with an initialised engine that has no mode yet.
 */
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "engine/CSynthEngine.h"
#include "tests/engine/PatchSnapshot.h"

using patchtest::amountOf;
using patchtest::countKey;
using patchtest::Snapshot;
using patchtest::snapshot;

namespace
{
using Pair = std::pair<int, int>;
using PairSet = std::multiset<Pair>;

constexpr int kMatrixOffset = 112;
// The same scheme for poly-mod: source 63 gets key 63 + 2352 = 2415, apart from both its direct
// and its matrix key.
constexpr int kPolyOffset = 2352;

const int kLineSource[11] = { 96, 97, 105, 104, 100, 70, 71, 106, 95, 63, 62 };
// Indexed by bit number in a line's mask: bit 0 is port 29, bit 22 is port 38. VS mode uses the
// first 15 entries only, Hybrid all 24, so the order decides which ports belong to both modes.
const int kMatrixPort[24] = { 29, 31, 33, 35, 116, 117, 41, 87, 120, 119, 122, 121,
                              96, 89, 98, 0, 4, 3, 7, 1, 5, 123, 38, 92 };

// Connections every voice keeps in every mode.
const PairSet kFixed = { { 115, 102 }, { 0, 100 }, { 0, 107 }, { 4, 107 }, { 29, 100 }, { 29, 107 },
                         { 31, 100 }, { 31, 107 }, { 33, 100 }, { 33, 107 }, { 35, 100 }, { 35, 107 } };
// The two envelopes see the voice gate from the start, until a chain takes it away.
const PairSet kEnvelopeGates = { { 46, 102 }, { 51, 102 } };
// This chain and the bare Hybrid set already contain the two envelope gates. Joining them with
// kEnvelopeGates as well would demand each gate twice.
const PairSet kVan5Chain = { { 37, 4 }, { 37, 10 }, { 37, 98 }, { 92, 62 }, { 38, 63 }, { 51, 102 }, { 46, 102 }, { 90, 59 } };
const PairSet kVsChain = { { 111, 55 }, { 112, 56 }, { 113, 57 }, { 114, 58 }, { 40, 111 }, { 41, 70 },
                           { 96, 71 }, { 86, 102 }, { 88, 102 }, { 94, 60 }, { 97, 73 } };
// Hybrid with every routing switch off and no mixer input chosen: modulation and pan only.
const PairSet kHybridBare = { { 92, 62 }, { 38, 63 }, { 51, 102 }, { 46, 102 }, { 41, 70 },
                              { 96, 71 }, { 86, 102 }, { 88, 102 }, { 97, 73 } };

// Drops the amounts but keeps duplicates, because the result is a multiset. A connection made
// twice gives two equal pairs and fails the comparison.
PairSet pairsOf(const Snapshot& s)
{
    PairSet out;
    for (const auto& c : s)
    {
        out.insert({ c.destination, c.key });
    }
    return out;
}

// Adds the parts up without merging equal pairs, so a pair present in two parts is expected twice.
PairSet unite(std::initializer_list<PairSet> parts)
{
    PairSet out;
    for (const PairSet& p : parts)
    {
        out.insert(p.begin(), p.end());
    }
    return out;
}

PairSet matrixPairs(const int (&masks)[11], int lineCount, int destinationCount)
{
    PairSet out;
    for (int line = 0; line < lineCount; ++line)
    {
        for (int i = 0; i < destinationCount; ++i)
        {
            // The cast makes the mask -1 a plain pattern of ones, so the shift brings in zeros and
            // does not depend on how negative numbers are shifted.
            if ((static_cast<unsigned>(masks[line]) >> i) & 1u)
            {
                out.insert({ kMatrixPort[i], kLineSource[line] + kMatrixOffset });
            }
        }
    }
    return out;
}

std::string describe(const PairSet& s)
{
    std::string out;
    for (const auto& [d, k] : s)
    {
        out += "(" + std::to_string(d) + "," + std::to_string(k) + ") ";
    }
    return out;
}

class PatchRouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<CSynthEngine>();
        ASSERT_EQ(engine->init(), 0);
        router = engine->getPatchRouter();
    }

    void TearDown() override { engine->freeBuffers(); }

    CSynthVoice& voice(int v) { return engine->voiceEngine.voices[v]; }
    int freeBuffers() { return engine->voiceEngine.bufferPool.freeCount(); }

    // Compares every voice, since a change sent with voice -1 has to reach them all. Both sets are
    // printed on failure, because the pairs are only numbers.
    void expectAllVoices(const PairSet& expected)
    {
        for (int v = 0; v < kVoiceCount; ++v)
        {
            const PairSet actual = pairsOf(snapshot(*engine, v));
            EXPECT_EQ(actual, expected) << "voice " << v << "\n  actual:   " << describe(actual)
                                        << "\n  expected: " << describe(expected);
        }
    }

    // Amplifier 0 ends the Van5 chain and amplifier 1 the VS chain. A mode that uses one chain
    // must hold the other gain at exactly 0, and Hybrid needs both at 1.
    void expectGains(float van5, float vs)
    {
        for (int v = 0; v < kVoiceCount; ++v)
        {
            EXPECT_EQ(voice(v).amplifiers[0].firstGain, van5) << "voice " << v;
            EXPECT_EQ(voice(v).amplifiers[1].firstGain, vs) << "voice " << v;
        }
    }

    // Reads the mode the router remembers for each voice. It is -1 until a valid mode has been
    // set, and it can differ from what is wired after an invalid one.
    void expectRecordedMode(int mode)
    {
        for (int v = 0; v < kVoiceCount; ++v)
        {
            EXPECT_EQ(router->records[v].mode, mode) << "voice " << v;
        }
    }

    std::unique_ptr<CSynthEngine> engine;
    CPatchRouter* router = nullptr;
};

TEST_F(PatchRouterTest, FixedPatchAloneBeforeAnyMode)
{
    expectAllVoices(unite({ kFixed, kEnvelopeGates }));
    // The fixed patch has amounts as well as connections: 48 under key 100, and 7 under key 107
    // until setPitchBendRange changes it.
    EXPECT_EQ(amountOf(snapshot(*engine, 3), 0, 100), 48.0f);
    EXPECT_EQ(amountOf(snapshot(*engine, 3), 31, 107), 7.0f);
    expectRecordedMode(-1);
}

TEST_F(PatchRouterTest, ModeRoundTripRebuildsChainsAndMatrix)
{
    // Lines 0 and 2 on every destination, line 5 on wave A pitch, VS cutoff and oscillator A
    // pitch (Hybrid only), line 9 (Hybrid only) everywhere.
    const int masks[11] = { -1, 0, -1, 0, 0, (1 << 0) | (1 << 6) | (1 << 15), 0, 0, 0, -1, 0 };
    for (int line = 0; line < 11; ++line)
    {
        // No mode is set yet, so the masks can only be stored. The check after the loop proves
        // that no connection was made early, and the first step into VS that nothing was lost.
        router->setMatrixLine(-1, line, masks[line], 0.5f, 1);
    }
    expectAllVoices(unite({ kFixed, kEnvelopeGates }));

    const PairSet van5 = unite({ kFixed, kVan5Chain });
    const PairSet vs = unite({ kFixed, kVsChain, matrixPairs(masks, 8, 15) });
    const PairSet hybrid = unite({ kFixed, kHybridBare, matrixPairs(masks, 11, 24) });

    struct Step
    {
        int mode;
        const PairSet* expected;
        float van5Gain;
        float vsGain;
    };
    const Step steps[] = { { 0, &van5, 1.0f, 0.0f },
                           { 1, &vs, 0.0f, 1.0f },
                           { 2, &hybrid, 1.0f, 1.0f },
                           { 0, &van5, 1.0f, 0.0f },
                           { 1, &vs, 0.0f, 1.0f } };
    // Holds the free count from the first visit to VS. The steps visit VS twice, and the second
    // visit, after Hybrid and Van5, must find the same number; -1 marks that no visit has happened
    // yet.
    int freeInVs = -1;
    int stepIndex = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE("step " + std::to_string(stepIndex++) + " mode " + std::to_string(step.mode));
        router->setSynthMode(step.mode, -1);
        expectRecordedMode(step.mode);
        expectAllVoices(*step.expected);
        expectGains(step.van5Gain, step.vsGain);

        // Re-applying the same mode changes nothing.
        const Snapshot before = snapshot(*engine, 17);
        // Taken after the mode is in place, so that the second call has to leave the pool level as
        // well as the wiring alone.
        const int freeBefore = freeBuffers();
        router->setSynthMode(step.mode, -1);
        EXPECT_EQ(freeBuffers(), freeBefore);
        EXPECT_EQ(pairsOf(snapshot(*engine, 17)), pairsOf(before));

        if (step.mode == 1)
        {
            if (freeInVs < 0)
            {
                freeInVs = freeBuffers();
            }
            else
            {
                EXPECT_EQ(freeBuffers(), freeInVs) << "buffers leaked or double-freed over the round trip";
            }
        }
    }
}

TEST_F(PatchRouterTest, MatrixAmountsFollowLineAmountTimesScale)
{
    router->setSynthMode(1, -1);
    const float lineAmount = 0.75f;
    router->setMatrixLine(-1, 5, -1, lineAmount, 1);
    router->setMatrixLine(-1, 2, 1, 1.0f, 1);
    for (int v = 0; v < kVoiceCount; v += 31)
    {
        const Snapshot s = snapshot(*engine, v);
        // The mask -1 asks for every bit, but VS has only 15 destinations.
        EXPECT_EQ(countKey(s, 70 + kMatrixOffset), 15) << "voice " << v;
        EXPECT_EQ(amountOf(s, 29, 70 + kMatrixOffset), 24.0f * lineAmount);
        EXPECT_EQ(amountOf(s, 29, 105 + kMatrixOffset), 7.0f);
    }

    router->setSynthMode(2, -1);
    const float line5Scale[24] = { 24, 24, 24, 24, 1, 1, 48, 1, 1, 1, 1, 1, 1, 1, 1, 24, 24, 1, 1, 1, 1, 1, 48, 1 };
    const float line2Scale[24] = { 7, 7, 7, 7, 1, 1, 48, 1, 1, 1, 1, 1, 1, 1, 1, 12, 12, 1, 1, 1, 1, 1, 48, 1 };
    router->setMatrixLine(-1, 2, -1, 0.5f, 1);
    for (int v = 0; v < kVoiceCount; v += 31)
    {
        const Snapshot s = snapshot(*engine, v);
        EXPECT_EQ(countKey(s, 70 + kMatrixOffset), 24) << "voice " << v;
        EXPECT_EQ(countKey(s, 105 + kMatrixOffset), 24) << "voice " << v;
        for (int i = 0; i < 24; ++i)
        {
            SCOPED_TRACE("destination index " + std::to_string(i));
            if (kMatrixPort[i] == 1 || kMatrixPort[i] == 5)
            {
                // The oscillators keep width amounts in units of their own.
                EXPECT_FALSE(std::isnan(amountOf(s, kMatrixPort[i], 70 + kMatrixOffset)));
                // Ports 1 and 5 are checked for presence only; the comparison of amounts is
                // skipped for them.
                continue;
            }
            EXPECT_EQ(amountOf(s, kMatrixPort[i], 70 + kMatrixOffset), line5Scale[i] * lineAmount);
            EXPECT_EQ(amountOf(s, kMatrixPort[i], 105 + kMatrixOffset), line2Scale[i] * 0.5f);
        }
    }
}

TEST_F(PatchRouterTest, MatrixBitsConnectAndDisconnectIndividually)
{
    router->setSynthMode(1, -1);

    // A bipolar amount parameter at 0.5 keeps the connections with amount 0.
    router->setMatrixLine(-1, 2, 0b11, 2.0f * 0.5f - 1.0f, 1);
    Snapshot s = snapshot(*engine, 4);
    // amountOf returns NaN for a connection that does not exist, so an amount of 0 here proves
    // that the connection is there.
    EXPECT_EQ(amountOf(s, 29, 105 + kMatrixOffset), 0.0f);
    EXPECT_EQ(amountOf(s, 31, 105 + kMatrixOffset), 0.0f);

    // Clearing one bit removes only that connection; setting it again re-creates it.
    router->setMatrixLine(-1, 2, 0b10, 1.0f, 1);
    s = snapshot(*engine, 4);
    EXPECT_TRUE(std::isnan(amountOf(s, 29, 105 + kMatrixOffset)));
    EXPECT_EQ(amountOf(s, 31, 105 + kMatrixOffset), 7.0f);
    router->setMatrixLine(-1, 2, 0b11, 1.0f, 1);
    EXPECT_EQ(amountOf(snapshot(*engine, 4), 29, 105 + kMatrixOffset), 7.0f);

    // Bits 15 and up and lines 8..10 wait for Hybrid mode; leaving Hybrid removes them again
    // and keeps the stored masks.
    router->setMatrixLine(-1, 3, 1 << 16, 1.0f, 1);
    router->setMatrixLine(-1, 9, 1 << 22, 0.5f, 1);
    s = snapshot(*engine, 4);
    EXPECT_EQ(countKey(s, 104 + kMatrixOffset), 0);
    EXPECT_EQ(countKey(s, 63 + kMatrixOffset), 0);
    router->setSynthMode(2, -1);
    s = snapshot(*engine, 4);
    EXPECT_EQ(amountOf(s, 4, 104 + kMatrixOffset), 12.0f);
    EXPECT_EQ(amountOf(s, 38, 63 + kMatrixOffset), 24.0f);
    router->setSynthMode(1, -1);
    s = snapshot(*engine, 4);
    EXPECT_EQ(countKey(s, 104 + kMatrixOffset), 0);
    EXPECT_EQ(countKey(s, 63 + kMatrixOffset), 0);
    // The mask must outlive the connection, or a later return to Hybrid would have nothing to
    // rebuild it from.
    EXPECT_EQ(router->records[4].matrixMask[9], 1 << 22);

    // Van5 has no matrix at all.
    router->setSynthMode(0, -1);
    s = snapshot(*engine, 4);
    for (int line = 0; line < 11; ++line)
    {
        EXPECT_EQ(countKey(s, kLineSource[line] + kMatrixOffset), 0) << "line " << line;
    }
}

TEST_F(PatchRouterTest, InvalidModeSilencesWithoutRecordingAndNothingIsReleasedTwice)
{
    router->setSynthMode(0, -1);
    router->setSynthMode(1, -1);
    router->setMatrixLine(-1, 5, -1, 1.0f, 1);
    const int freeInVs = freeBuffers();
    const PairSet vs = pairsOf(snapshot(*engine, 0));

    router->setSynthMode(7, -1);
    expectRecordedMode(1);
    // An invalid mode takes down the chain, the matrix and the envelope gates, and leaves only the
    // fixed patch.
    expectAllVoices(kFixed);

    // The recorded mode comes back whole, and a later change finds nothing torn down twice.
    router->setSynthMode(1, -1);
    // Mode 1 was still the recorded one when it was requested again. Skipping the work because the
    // record matches would have left the voices bare.
    expectAllVoices(vs);
    EXPECT_EQ(freeBuffers(), freeInVs);

    // Three destinations with the first source at 0.5 and the second at 0. Only the first source,
    // key 63, may therefore appear in the expected set below.
    router->setPolyMod(-1, 1, 1, 1, 0.5f, 0.0f);
    router->setSynthMode(2, -1);
    router->setSynthMode(-3, -1);
    expectRecordedMode(2);
    router->setSynthMode(0, -1);
    router->setSynthMode(1, -1);
    expectAllVoices(unite({ vs, { { 0, 63 + kPolyOffset }, { 1, 63 + kPolyOffset }, { 38, 63 + kPolyOffset } } }));
    // The filter envelope still feeds the poly-mod connections from a buffer of its own.
    EXPECT_EQ(voice(0).envelopes[1].output.holders, 3);
    // The three holders match ports 0, 1 and 38. The pointer is asserted first, because the next
    // line asks the pool about that buffer.
    ASSERT_NE(voice(0).envelopes[1].output.buffer, nullptr);
    EXPECT_FALSE(engine->voiceEngine.bufferPool.isFree(voice(0).envelopes[1].output.buffer));
}

TEST_F(PatchRouterTest, HybridRoutingIsRecordedInEveryModeAndRealisedInHybrid)
{
    router->setSynthMode(0, -1);
    router->setMixerOscA(0.6f, -1);
    router->setMixerNoise(0.3f, -1);
    // The selectors 0, 3, 6 and 5 choose what feeds mixer inputs 111 to 114. In Hybrid they become
    // sources 4, 56, none and 58, so 6 leaves input 113 open.
    router->setAudioRouting(-1, 0, 3, 6, 5, 1, 0);
    router->setVsFilterToVan5Filter(-1, 1);
    const PairSet van5 = unite({ kFixed, kVan5Chain });
    // In Van5 the routing calls change no connection; of the settings above, only the oscillator
    // level shows, as the amount of (37,4).
    expectAllVoices(van5);
    EXPECT_EQ(amountOf(snapshot(*engine, 2), 37, 4), 0.6f);

    router->setSynthMode(2, -1);
    const PairSet hybrid = unite({ kFixed, kHybridBare,
                                   { { 111, 4 }, { 112, 56 }, { 114, 58 }, { 37, 111 }, { 37, 60 }, { 90, 59 } } });
    expectAllVoices(hybrid);
    // In Hybrid the 0.6 set under Van5 moves to the input level of the mixer, as oscillator A now
    // passes through it.
    EXPECT_EQ(voice(2).mixers[0].inputLevels[0], 0.6f);

    // Noise to the VS filter feeds it and links it to its amplifier.
    router->setNoiseRouting(0, 1, -1, 1);
    Snapshot s = snapshot(*engine, 2);
    // The 0.3 was stored in Van5 mode, before any noise connection existed. The link (94,60) was
    // missing from the Hybrid set above because nothing fed that filter.
    EXPECT_EQ(amountOf(s, 40, 98), 0.3f);
    EXPECT_FALSE(std::isnan(amountOf(s, 94, 60)));

    // With every source taken away neither filter reaches its amplifier.
    router->setNoiseRouting(0, 0, -1, 1);
    router->setAudioRouting(-1, 6, 6, 6, 6, 0, 0);
    router->setVsFilterToVan5Filter(-1, 0);
    // The amplifier links (90,59) and (94,60) must go along with the sources, although no call
    // names them.
    expectAllVoices(unite({ kFixed, kHybridBare }));
}

TEST_F(PatchRouterTest, Van5ModulationSwitchesConnectAndDisconnect)
{
    router->setSynthMode(0, -1);
    const int freeBefore = freeBuffers();

    struct Case
    {
        const char* name;
        void (*on)(CPatchRouter&);
        void (*off)(CPatchRouter&);
        PairSet added;
    };
    // The filter keyboard and poly-mod are switched off by zero amounts, the latter with its
    // destination switches still at 1. Zero has to remove these connections, unlike a matrix line,
    // which keeps its connections at amount 0.
    const Case cases[] = {
        { "oscillator A sync", [](CPatchRouter& r) { r.setOscASync(-1, 1); },
          [](CPatchRouter& r) { r.setOscASync(-1, 0); }, { { 2, 11 } } },
        { "oscillator B keyboard", [](CPatchRouter& r) { r.setOscBKeyboard(-1, 1); },
          [](CPatchRouter& r) { r.setOscBKeyboard(-1, 0); }, { { 4, 100 } } },
        { "filter keyboard", [](CPatchRouter& r) { r.setFilterKeyboard(-1, 0.3f); },
          [](CPatchRouter& r) { r.setFilterKeyboard(-1, 0.0f); }, { { 38, 100 } } },
        { "poly-mod, both sources", [](CPatchRouter& r) { r.setPolyMod(-1, 1, 0, 1, 0.5f, 0.25f); },
          [](CPatchRouter& r) { r.setPolyMod(-1, 1, 0, 1, 0.0f, 0.0f); },
          { { 0, 63 + kPolyOffset }, { 38, 63 + kPolyOffset }, { 0, 12 + kPolyOffset }, { 38, 12 + kPolyOffset } } },
        { "wheel modulation", [](CPatchRouter& r) { r.setWheelModDestinations(-1, 1, 0, 0, 1, 1, 0.25f, 1.0f); },
          [](CPatchRouter& r) { r.setWheelModDestinations(-1, 0, 0, 0, 0, 0, 0.25f, 1.0f); },
          { { 0, 95 }, { 5, 95 }, { 38, 95 }, { 0, 99 }, { 5, 99 }, { 38, 99 } } },
    };
    const PairSet base = pairsOf(snapshot(*engine, 9));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.on(*router);
        // Switching on twice must not connect twice. A second copy would show in the multiset, or
        // remain after the single switch-off.
        c.on(*router);
        EXPECT_EQ(pairsOf(snapshot(*engine, 9)), unite({ base, c.added }));
        c.off(*router);
        EXPECT_EQ(pairsOf(snapshot(*engine, 9)), base);
        EXPECT_EQ(freeBuffers(), freeBefore);
    }
    EXPECT_EQ(voice(9).oscillators[0].syncInput, nullptr);
}

TEST_F(PatchRouterTest, Van5ModulationAmounts)
{
    router->setSynthMode(0, -1);
    router->setFilterKeyboard(-1, 0.3f);
    router->setOscBKeyboard(-1, 1);
    router->setFilterEnvAmount(-1, 55.0f);
    router->setPolyMod(-1, 1, 1, 1, 0.5f, 0.25f);
    router->setWheelModDestinations(-1, 1, 1, 1, 1, 1, 0.25f, 0.8f);
    router->setPitchBendRange(-1, 12.0f);

    const Snapshot s = snapshot(*engine, 30);
    struct Case
    {
        int destination;
        int key;
        float amount;
    };
    // The wheel sends 0.8 * 0.75 = 0.6 under key 95 and 0.8 * 0.25 = 0.2 under key 99. Port 0 then
    // gets 0.6 * 9 = 5.4 and 0.2 * 12 = 2.4.
    const Case cases[] = {
        { 38, 100, 0.3f }, { 4, 100, 48.0f }, { 38, 63, 55.0f },
        { 0, 63 + kPolyOffset, 18.0f }, { 38, 63 + kPolyOffset, 50.0f },
        { 0, 12 + kPolyOffset, 2.0f }, { 38, 12 + kPolyOffset, 11.25f },
        // The wheel (0.8) goes three quarters to the LFO and one quarter to the noise.
        { 0, 95, 0.6f * 9.0f }, { 4, 95, 0.6f * 9.0f }, { 38, 95, 0.6f * 108.0f },
        { 0, 99, 0.2f * 12.0f }, { 4, 99, 0.2f * 12.0f }, { 38, 99, 0.2f * 108.0f },
        { 0, 107, 12.0f }, { 4, 107, 12.0f }, { 35, 107, 12.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("destination " + std::to_string(c.destination) + " key " + std::to_string(c.key));
        // The tolerance allows for rounding in products such as 0.6 * 9. A missing connection
        // gives NaN, which equals nothing and fails too.
        EXPECT_FLOAT_EQ(amountOf(s, c.destination, c.key), c.amount);
    }

    // The filter-envelope amount survives a trip through VS; one voice's bend range is ignored.
    router->setSynthMode(1, -1);
    // VS has no (38,63) connection, so the 55 can return only from what the router stored.
    router->setSynthMode(0, -1);
    router->setPitchBendRange(3, 2.0f);
    const Snapshot after = snapshot(*engine, 3);
    EXPECT_EQ(amountOf(after, 38, 63), 55.0f);
    EXPECT_EQ(amountOf(after, 0, 107), 12.0f);
}

TEST_F(PatchRouterTest, StoredIntegersAreClampedBeforeTheyIndex)
{
    struct Case
    {
        float value;
        int loopMode;
        int repeats;
    };
    // Fractions are cut off, so 3.7 gives 3, and NaN becomes 0. The value 1e30 does not fit an
    // int, and converting it unclamped would be undefined behaviour.
    const Case cases[] = { { 9.0f, 6, 7 }, { -3.0f, 0, 0 }, { 3.7f, 3, 3 }, { std::nanf(""), 0, 0 },
                           { 1e30f, 6, 7 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        router->setVsEnvelopeLoopMode(1, -1, c.value);
        router->setVsEnvelopeRepeats(1, -1, c.value);
        EXPECT_EQ(voice(5).loopEnvelopes[1].loopMode, c.loopMode);
        EXPECT_EQ(voice(5).loopEnvelopes[1].repeats, c.repeats);
    }

    // Each row holds the type sent and the type expected; the valid range is 0 to 3.
    const int types[][2] = { { 2, 2 }, { 9, 3 }, { -4, 0 } };
    for (const auto& t : types)
    {
        router->setFilterType(1, -1, t[0]);
        EXPECT_EQ(voice(12).filters[1].type, t[1]) << "type " << t[0];
    }

    // Line indices outside 0..10 are refused.
    router->setSynthMode(2, -1);
    // Hybrid is chosen because all eleven lines are live there. The indices 11 and -1 lie just
    // past either end.
    const PairSet before = pairsOf(snapshot(*engine, 0));
    router->setMatrixLine(-1, 11, -1, 1.0f, 1);
    router->setMatrixLine(-1, -1, -1, 1.0f, 1);
    EXPECT_EQ(pairsOf(snapshot(*engine, 0)), before);
}

TEST_F(PatchRouterTest, LfoShapesPickTheirWaveforms)
{
    struct Case
    {
        float value;
        int ramp;
        float polarity;
        int square;
        int triangle;
        int sampleAndHold;
    };
    // Only exact whole values from 0 to 4 select a waveform, so 2.5 and 5 select none. The cases
    // share one LFO and run in order: after shape 3 the polarity must return to 1, and after shape
    // 4 sample and hold must be cleared.
    const Case cases[] = { { 0.0f, 0, 1.0f, 0, 1, 0 }, { 1.0f, 0, 1.0f, 1, 0, 0 }, { 2.0f, 1, 1.0f, 0, 0, 0 },
                           { 3.0f, 1, -1.0f, 0, 0, 0 }, { 4.0f, 0, 1.0f, 0, 0, 1 }, { 2.5f, 0, 1.0f, 0, 0, 0 },
                           { 5.0f, 0, 1.0f, 0, 0, 0 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        router->setLfoShape(2, c.value);
        const CLfo& lfo = engine->voiceEngine.globalLfos[2];
        EXPECT_EQ(lfo.ramp, c.ramp);
        EXPECT_EQ(lfo.rampPolarity, c.polarity);
        EXPECT_EQ(lfo.square, c.square);
        EXPECT_EQ(lfo.triangle, c.triangle);
        EXPECT_EQ(lfo.sampleAndHold, c.sampleAndHold);
    }

    // The Van5 LFO's ramp always rises.
    router->setLfoWaveforms(0, 1, 0, 1);
    // Unlike setLfoShape, this call can leave two waveforms on together, here ramp and triangle.
    // The polarity it sets is the one shape 3 uses.
    const CLfo& van5Lfo = engine->voiceEngine.globalLfos[0];
    EXPECT_EQ(van5Lfo.ramp, 1);
    EXPECT_EQ(van5Lfo.rampPolarity, -1.0f);
    EXPECT_EQ(van5Lfo.triangle, 1);
    EXPECT_EQ(van5Lfo.sampleAndHold, 0);
}
}
