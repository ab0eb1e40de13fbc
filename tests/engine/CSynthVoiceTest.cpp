/*
 * Exercises the wiring of a synth voice: connecting a source to a destination makes the source's
 * port hold a buffer from the engine's pool, and disconnecting gives it back. The fixture builds a
 * fresh engine for each test. The wiring tests compare the pool's free count with the ports'
 * holder counts and input lists, while the tuning tests call setters and read the resulting
 * fields. The argument order differs between calls: connect takes source, offset, destination, and
 * disconnect takes destination, source, offset.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CVoiceEngine.h"
#include "engine/DestinationRoute.h"
#include "engine/SourceRoute.h"

namespace
{
class VoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        voiceEngine = std::make_unique<CVoiceEngine>();
        // A fatal failure in SetUp keeps the test body from running, so no test works on an engine
        // that failed to start.
        ASSERT_EQ(voiceEngine->init(), 0);
    }

    CSynthVoice& voice(int i = 0) { return voiceEngine->voices[i]; }
    SignalBufferPool& pool() { return voiceEngine->bufferPool; }

    // Buffers held by the ports of one voice (the shared global and hub ports included) and by
    // the vector mixers' position cells, which every voice keeps for good.
    std::set<const SignalBuffer*> heldBuffers(int v)
    {
        // A set counts a buffer once, however many source numbers lead to its port.
        std::set<const SignalBuffer*> held;
        for (int source = 0; source < kSourceIdCount; ++source)
        {
            const OutputPort* port = voice(v).sourcePort(source);
            if (port != nullptr && port->buffer != nullptr)
            {
                held.insert(port->buffer);
            }
        }
        // The cells of all voices are added, but the ports of voice v only. The total is therefore
        // complete only while no other voice holds port buffers of its own.
        for (CSynthVoice& each : voiceEngine->voices)
        {
            held.insert(each.mixers[0].xCell);
            held.insert(each.mixers[0].yCell);
        }
        return held;
    }

    void expectPoolConsistent(int v)
    {
        const std::set<const SignalBuffer*> held = heldBuffers(v);
        // A lost buffer is neither free nor held, and one handed to two ports collapses to a
        // single set entry, so both make the sum fall short. A buffer given back while still held
        // makes it too large, and the loop below names it as free.
        EXPECT_EQ(pool().freeCount() + static_cast<int>(held.size()), SignalBufferPool::kPoolSize);
        for (const SignalBuffer* buffer : held)
        {
            EXPECT_FALSE(pool().isFree(buffer));
        }
    }

    std::unique_ptr<CVoiceEngine> voiceEngine;
};

TEST_F(VoiceTest, RandomConnectionsNeverLoseOrDuplicateBuffers)
{
    std::vector<int> sources;
    for (int s = 0; s < kSourceIdCount; ++s)
    {
        if (sourceRoute(s).module != SourceModule::kNone)
        {
            sources.push_back(s);
        }
    }
    std::vector<int> destinations;
    for (int d = 0; d < kVoiceDestinationCount; ++d)
    {
        if (destinationRoute(d).input != DestinationInput::kNone)
        {
            destinations.push_back(d);
        }
    }
    // The offset is added to the source number to form a connection's key, so one source can reach
    // one destination under three different keys.
    const int offsets[] = { 0, 112, 2352 };

    struct Connection
    {
        int source;
        int offset;
        int destination;
    };
    // Holds each requested connection, including repeats of the same triple, so every disconnect
    // below matches an earlier connect.
    std::vector<Connection> live;
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(1234);
    for (int step = 0; step < 5000; ++step)
    {
        // An empty list must connect: the other branch would take a remainder by zero.
        if (live.empty() || random() % 2 == 0)
        {
            // Braces evaluate their elements from left to right, which fixes the order of the
            // three draws.
            const Connection c { sources[random() % sources.size()], offsets[random() % 3],
                                 destinations[random() % destinations.size()] };
            voice().connect(c.source, c.offset, c.destination);
            live.push_back(c);
        }
        else
        {
            const size_t pick = random() % live.size();
            const Connection c = live[pick];
            voice().disconnect(c.destination, c.source, c.offset);
            live.erase(live.begin() + static_cast<long>(pick));
        }
        // Checks at steps 0, 250 and so on up to 4750, which narrows a failure down to 250 steps.
        if (step % 250 == 0)
        {
            expectPoolConsistent(0);
        }
    }
    expectPoolConsistent(0);

    while (!live.empty())
    {
        const Connection c = live.back();
        voice().disconnect(c.destination, c.source, c.offset);
        live.pop_back();
    }
    expectPoolConsistent(0);
    // Only the hub's gate and key pitch keep their buffers once taken.
    for (int source = 0; source < kSourceIdCount; ++source)
    {
        const OutputPort* port = voice().sourcePort(source);
        if (port == nullptr || source == 100 || source == 102 || source == 104 || source == 105
            || source == 106)
        {
            continue;
        }
        EXPECT_EQ(port->buffer, nullptr) << source;
        EXPECT_EQ(port->holders, 0) << source;
    }
}

TEST_F(VoiceTest, OneSourceReachesOneListUnderThreeKeys)
{
    // Source 62 is the output of envelope 0 and destination 92 the gain list of amplifier 0. The
    // three keys are 62, 174 and 2414.
    CSynthVoice& v = voice();
    const int freeBefore = pool().freeCount();
    for (int offset : { 0, 112, 2352 })
    {
        v.connect(62, offset, 92);
    }
    CVca& amplifier = v.amplifiers[0];
    ASSERT_EQ(amplifier.gainInputs.count, 3);
    EXPECT_EQ(v.envelopes[0].output.holders, 3);
    // Three holders share one buffer, so the pool loses one and not three.
    EXPECT_EQ(pool().freeCount(), freeBefore - 1);

    // Three different amounts make each entry recognisable after the removal below.
    v.setAmount(92, 62, 0, 1.0f, 0, 0);
    v.setAmount(92, 62, 112, 0.5f, 0, 0);
    v.setAmount(92, 62, 2352, 0.25f, 0, 0);
    EXPECT_FLOAT_EQ(amplifier.gainInputs.entries[0].amount, 1.0f);
    EXPECT_FLOAT_EQ(amplifier.gainInputs.entries[1].amount, 0.5f);
    EXPECT_FLOAT_EQ(amplifier.gainInputs.entries[2].amount, 0.25f);

    // Removal closes the gap and keeps the order: the entry with 0.25 moves from index 2 to index
    // 1.
    v.disconnect(92, 62, 112);
    ASSERT_EQ(amplifier.gainInputs.count, 2);
    EXPECT_EQ(amplifier.gainInputs.countKey(62 + 112), 0);
    EXPECT_FLOAT_EQ(amplifier.gainInputs.entries[0].amount, 1.0f);
    EXPECT_FLOAT_EQ(amplifier.gainInputs.entries[1].amount, 0.25f);
    EXPECT_NE(v.envelopes[0].output.buffer, nullptr) << "still held twice";

    v.disconnect(92, 62, 0);
    v.disconnect(92, 62, 2352);
    EXPECT_EQ(amplifier.gainInputs.count, 0);
    EXPECT_EQ(v.envelopes[0].output.buffer, nullptr) << "released ports hold no buffer";
    EXPECT_EQ(pool().freeCount(), freeBefore);
}

TEST_F(VoiceTest, AListOfTwelveKeepsElevenLiveEntries)
{
    COscillator& oscillator = voice().oscillators[0];
    for (int i = 0; i < 11; ++i)
    {
        // Keys 1000 to 1010 fill the list. The return value is 0 for an accepted input and 1 for a
        // refused one.
        EXPECT_EQ(oscillator.connectPitchInput(nullptr, 1000 + i), 0) << i;
    }
    EXPECT_EQ(oscillator.connectPitchInput(nullptr, 2000), 1);
    EXPECT_EQ(oscillator.pitchInputs.count, 11);
    EXPECT_EQ(oscillator.pitchInputs.countKey(2000), 0);
}

TEST_F(VoiceTest, NumbersThatNameNothingConnectNothing)
{
    CSynthVoice& v = voice();
    const int freeBefore = pool().freeCount();
    // 13..54 and 64..67 would be oscillators and envelopes that no patch renders; a voice has none.
    for (int source : { -1, 13, 54, 61, 64, 67, 76, 101, 108, 112, 118 })
    {
        EXPECT_EQ(v.acquireSource(source), nullptr) << source;
    }
    // A source that resolves to no port must not leave an entry in the pitch list either.
    v.connect(61, 0, 0);
    EXPECT_EQ(v.oscillators[0].pitchInputs.count, 0);
    for (int destination : { 8, 9, 118 })
    {
        // The source is real but the destination is not. Only the balance after each pair is
        // checked: the envelope must end up with no holder.
        v.connect(62, 0, destination);
        v.disconnect(destination, 62, 0);
    }
    // Nothing was connected here, so this must not push the holder count below zero.
    v.disconnect(-1, 62, 0);
    EXPECT_EQ(v.envelopes[0].output.holders, 0);
    EXPECT_EQ(pool().freeCount(), freeBefore);
}

TEST_F(VoiceTest, AnEmptyPoolGivesPortsThatReadZeros)
{
    // The buffers taken are dropped on purpose, so the pool stays empty for the rest of the test.
    while (pool().take() != nullptr)
    {
    }
    CSynthVoice& v = voice();
    const OutputPort* port = v.acquireSource(62);
    ASSERT_NE(port, nullptr);
    // Acquiring still succeeds without a buffer, and samples() then has to offer a whole block of
    // zeros to readers.
    EXPECT_EQ(port->buffer, nullptr);
    for (int i = 0; i < kBlockSize; ++i)
    {
        EXPECT_EQ(port->samples()[i], 0.0f);
    }
    v.connect(102, 0, 115);
    v.connect(100, 0, 0);
    // A sounding note makes the hub and the voice render into ports without a buffer, which must
    // neither crash nor leave values behind.
    voiceEngine->hub.addVoice(0, 0);
    voiceEngine->noteRing.push(60, 100);
    for (int block = 0; block < 4; ++block)
    {
        voiceEngine->dispatchNotes();
        voiceEngine->renderVoices();
    }
    EXPECT_EQ(voiceEngine->hub.gatePorts[0].valueAt(0), 0.0f);
    EXPECT_EQ(voiceEngine->hub.keyPitchPorts[0].samples()[0], 0.0f);
    // Releasing a port that never got a buffer must add nothing to the pool.
    v.releaseSource(62);
    EXPECT_EQ(pool().freeCount(), 0);
}

TEST_F(VoiceTest, CoarseSettingsPickTheirRatios)
{
    struct Case
    {
        const char* label;
        int isWave;
        float x;
        float ratio;
    };
    // The in-range points fit 2^(4x - 2) for the oscillator and 2^(4x - 3) for the wave: 0.5 gives
    // 2^0 = 1 for the first, 0.75 gives 1 for the second. NaN goes to the oscillator's middle
    // ratio of 1, not to an end.
    const Case cases[] = {
        { "oscillator 0.5", 0, 0.5f, 1.0f },
        { "oscillator 1.0", 0, 1.0f, 4.0f },
        { "oscillator 0.0", 0, 0.0f, 0.25f },
        { "wave 0.75", 1, 0.75f, 1.0f },
        { "wave 0.0", 1, 0.0f, 0.125f },
        { "wave 1.0", 1, 1.0f, 2.0f },
        // Values from stored programs are not range-checked: they stay at the table ends.
        { "oscillator 7", 0, 7.0f, 4.0f },
        { "oscillator -3", 0, -3.0f, 0.25f },
        { "oscillator NaN", 0, std::numeric_limits<float>::quiet_NaN(), 1.0f },
        { "wave 9", 1, 9.0f, 2.0f },
        { "wave -1", 1, -1.0f, 0.125f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        voice().setCoarse(0, c.isWave, c.x);
        EXPECT_FLOAT_EQ(c.isWave != 0 ? voice().waveCoarse[0] : voice().oscCoarse[0], c.ratio);
    }
    EXPECT_FLOAT_EQ(gOscCoarseLow[63], 1.0f);
    EXPECT_FLOAT_EQ(gOscCoarseHigh[63], 4.0f);
}

TEST_F(VoiceTest, FrequencyModesScaleTheBaseFrequency)
{
    struct Case
    {
        int mode;
        float expected;
        int rateKind;
    };
    const float base = 261.62f;
    // Mode 0 is a fixed low rate of 5.8564 Hz whose mix output counts as a block value. Modes 1 to
    // 5 give base * 2^(mode - 3), so mode 1 is 65.405 Hz.
    const Case cases[] = {
        { 0, 7.718f - 1.8616f, OutputPort::kBlockValue },
        { 1, base * 0.25f, OutputPort::kAudio },
        { 2, base * 0.5f, OutputPort::kAudio },
        { 3, base, OutputPort::kAudio },
        { 4, base * 2.0f, OutputPort::kAudio },
        { 5, base * 4.0f, OutputPort::kAudio },
    };
    CSynthVoice& v = voice(3);
    v.setTuneScale(1.0f);
    // Both settings give a ratio of 1, which leaves only the mode and the drift to scale the
    // frequency.
    v.setCoarse(0, 0, 0.5f);
    v.setCoarse(0, 1, 0.75f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        v.setFrequencyMode(0, 0, c.mode);
        v.setFrequencyMode(0, 1, c.mode);
        // A voice drifts by this small amount even when setDetune was never called.
        const float drift = 1.0f + gVoiceDrift[3] * 0.0001f;
        EXPECT_FLOAT_EQ(v.oscillators[0].frequencyTarget, c.expected * drift);
        EXPECT_FLOAT_EQ(v.waveOscillators[0].baseFrequency, c.expected * drift);
        EXPECT_EQ(v.oscillators[0].outputs[COscillator::kMix].rateKind, c.rateKind);
        EXPECT_EQ(v.oscillators[0].outputs[COscillator::kSync].rateKind, OutputPort::kAudio);
    }
}

TEST_F(VoiceTest, DetuneSpreadsVoicesAndZeroRemovesIt)
{
    CSynthVoice& v = voice(5);
    v.setDetune(1.0f);
    EXPECT_FLOAT_EQ(v.driftFactor, 1.0f + gVoiceDrift[5] * 0.00025f);
    // For voice 5 the drift index is (1 + 45) % 32 = 14 here and (3 + 45) % 32 = 16 below, so
    // modules of one voice read different entries.
    EXPECT_FLOAT_EQ(v.oscillators[1].frequencyFactor, 1.0f + gVoiceDrift[(1 + 45) % 32] * 0.01f);
    EXPECT_FLOAT_EQ(v.waveOscillators[3].frequencyFactor, 1.0f + gVoiceDrift[(3 + 45) % 32] * 0.01f);

    v.setDetune(0.0f);
    // Compared exactly: zero detune must give a factor of 1, without even the drift of a fresh
    // voice.
    EXPECT_EQ(v.driftFactor, 1.0f);
    for (const COscillator& oscillator : v.oscillators)
    {
        EXPECT_EQ(oscillator.frequencyFactor, 1.0f);
    }
    for (const CWaveOscillator& oscillator : v.waveOscillators)
    {
        EXPECT_EQ(oscillator.frequencyFactor, 1.0f);
    }
    v.setCoarse(1, 0, 0.5f);
    v.setFrequencyMode(1, 0, 3);
    EXPECT_FLOAT_EQ(v.oscillators[1].frequencyTarget, 261.62f);
}
}
