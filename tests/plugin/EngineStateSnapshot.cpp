/*
 * Flattens an engine into two parallel vectors, names and values, and finds where two such lists
 * part. Taking a snapshot walks the first and last voices, then the engine-wide LFOs, hub targets,
 * allocators and switches, and passes each number through one recorder that appends to both
 * vectors. Modulation lists write as many entries as they hold, so the set of names depends on the
 * engine's state as well as its values. The comparison therefore settles the names first and reads
 * values by index only once the names agree.
 */
#include "tests/plugin/EngineStateSnapshot.h"

#include <cmath>
#include <cstring>

namespace plugintest
{

namespace
{

// Holds a reference to the snapshot it fills, so that snapshot has to outlive it.
class Recorder
{
public:
    explicit Recorder(EngineStateSnapshot& target) : snapshot(target) {}

    // The one place that appends, which keeps names and values equally long and index i in both
    // the same field. Taking a double lets flags arrive as 0 or 1 and floats widen without loss,
    // so a later exact comparison is sound.
    void add(const std::string& name, double value)
    {
        snapshot.names.push_back(name);
        snapshot.values.push_back(value);
    }

    // Writes the count, then a key and an amount for each entry in use; slots past the count are
    // skipped, as their contents mean nothing for the setting. Order matters: the same entries in
    // another order count as a difference. With one entry against two, the second snapshot has
    // "[1].key" where the first already has its next field, so the two differ in layout before
    // their counts are compared.
    template <int N>
    void addList(const std::string& name, const InputList<N>& list)
    {
        add(name + ".count", list.count);
        for (int i = 0; i < list.count; ++i)
        {
            add(name + "[" + std::to_string(i) + "].key", list.entries[i].key);
            add(name + "[" + std::to_string(i) + "].amount", list.entries[i].amount);
        }
    }

    // Records a block of memory as 32-bit words named by byte offset, for data whose fields aren't
    // named here: 12 bytes give "+0", "+4" and "+8". The words are bit patterns, not converted
    // numbers, so a difference tells where the block differs but not by how much in the field's
    // own terms.
    void addWords(const std::string& name, const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        // Only whole words are read; a tail shorter than four bytes would be left out, so a
        // 10-byte block yields offsets 0 and 4.
        for (size_t offset = 0; offset + 4 <= size; offset += 4)
        {
            uint32_t word = 0;
            // Copying the bytes avoids alignment and aliasing trouble whatever type lies there. A
            // double holds every 32-bit value exactly, so no two words become equal by rounding.
            std::memcpy(&word, bytes + offset, 4);
            add(name + "+" + std::to_string(offset), (double)word);
        }
    }

private:
    EngineStateSnapshot& snapshot;
};

// Puts the voice's prefix before every name, giving for example "voice0.osc1.pitchInputs[0].key",
// so that a reported difference leads straight to the module. A setting added to a module is
// compared only once it gets a line here.
void addVoice(Recorder& r, const CSynthVoice& voice, const std::string& prefix)
{
    for (int i = 0; i < 2; ++i)
    {
        const std::string p = prefix + ".osc" + std::to_string(i);
        // The tuning is kept in the voice's own arrays and the rest in the oscillator object; both
        // go under one prefix.
        r.add(p + ".coarse", voice.oscCoarse[i]);
        r.add(p + ".fine", voice.oscFine[i]);
        r.add(p + ".frequencyMode", voice.oscFrequencyMode[i]);
        const COscillator& osc = voice.oscillators[i];
        r.add(p + ".pulseWidth", osc.pulseWidth);
        r.add(p + ".basePulseWidth", osc.basePulseWidth);
        r.add(p + ".saw", osc.sawtoothEnabled);
        r.add(p + ".pulse", osc.pulseEnabled);
        r.add(p + ".triangle", osc.triangleEnabled);
        r.add(p + ".sync", osc.syncEnabled);
        r.add(p + ".frequencyTarget", osc.frequencyTarget);
        r.add(p + ".frequencyFactor", osc.frequencyFactor);
        r.addList(p + ".pitchInputs", osc.pitchInputs);
        r.addList(p + ".levelInputs", osc.levelInputs);
        r.addList(p + ".widthInputs", osc.widthInputs);
    }
    for (int i = 0; i < CSynthVoice::kWaveOscillators; ++i)
    {
        const std::string p = prefix + ".wave" + std::to_string(i);
        r.add(p + ".coarse", voice.waveCoarse[i]);
        r.add(p + ".fine", voice.waveFine[i]);
        r.add(p + ".frequencyMode", voice.waveFrequencyMode[i]);
        const CWaveOscillator& wave = voice.waveOscillators[i];
        r.add(p + ".selection", wave.waveSelection);
        r.add(p + ".targetFrequency", wave.targetFrequency);
        r.add(p + ".baseFrequency", wave.baseFrequency);
        r.add(p + ".frequencyFactor", wave.frequencyFactor);
        r.add(p + ".driftRate", wave.driftRate);
        r.add(p + ".driftDepth", wave.driftDepth);
        r.addList(p + ".pitchInputs", wave.pitchInputs);
    }
    r.add(prefix + ".tuneScale", voice.tuneScale);
    for (int i = 0; i < CSynthVoice::kFilters; ++i)
    {
        const std::string p = prefix + ".filter" + std::to_string(i);
        const CFilter& filter = voice.filters[i];
        r.add(p + ".type", filter.type);
        r.add(p + ".cutoff", filter.cutoff);
        r.add(p + ".resonance", filter.resonance);
        r.add(p + ".frequencyFactor", filter.frequencyFactor);
        r.add(p + ".driftDepth", filter.driftDepth);
        r.add(p + ".driftRate", filter.driftRate);
        r.addList(p + ".cutoffInputs", filter.cutoffInputs);
        r.addList(p + ".audioInputs", filter.audioInputs);
    }
    for (int i = 0; i < CSynthVoice::kEnvelopes; ++i)
    {
        const std::string p = prefix + ".envelope" + std::to_string(i);
        const CEnvelope& envelope = voice.envelopes[i];
        r.add(p + ".attack", envelope.attackTime);
        r.add(p + ".decay", envelope.decayTime);
        r.add(p + ".sustain", envelope.sustainLevel);
        r.add(p + ".release", envelope.releaseTime);
        r.add(p + ".releaseSwitch", envelope.releaseSwitch);
        r.add(p + ".sustainPedal", envelope.sustainPedal);
        r.add(p + ".keyboardHold", envelope.keyboardHold);
    }
    for (int i = 0; i < CSynthVoice::kLoopEnvelopes; ++i)
    {
        const std::string p = prefix + ".loopEnvelope" + std::to_string(i);
        const CLoopEnvelope& envelope = voice.loopEnvelopes[i];
        // The bound is written out, not taken from the class, so it has to follow the sizes of
        // levels and times.
        for (int k = 0; k < 5; ++k)
        {
            r.add(p + ".level" + std::to_string(k), envelope.levels[k]);
            r.add(p + ".time" + std::to_string(k), envelope.times[k]);
        }
        r.add(p + ".loopMode", envelope.loopMode);
        r.add(p + ".repeats", envelope.repeats);
        r.add(p + ".outputLevel", envelope.level);
        r.add(p + ".keyboardHold", envelope.keyboardHold);
        r.addList(p + ".levelInputs", envelope.levelInputs);
    }
    for (int i = 0; i < CSynthVoice::kAmplifiers; ++i)
    {
        const std::string p = prefix + ".amplifier" + std::to_string(i);
        r.add(p + ".firstGain", voice.amplifiers[i].firstGain);
        r.add(p + ".secondGain", voice.amplifiers[i].secondGain);
        r.addList(p + ".gainInputs", voice.amplifiers[i].gainInputs);
    }
    // Only element 0 of the mixers, and of the pans below, is recorded.
    const CMixerVS& mixer = voice.mixers[0];
    r.add(prefix + ".mixer.padX", mixer.padX);
    r.add(prefix + ".mixer.padY", mixer.padY);
    r.add(prefix + ".mixer.envelopeOn", mixer.envelopeOn);
    for (int k = 0; k < CMixerVS::kPointCount; ++k)
    {
        r.add(prefix + ".mixer.pointX" + std::to_string(k), mixer.pointX[k]);
        r.add(prefix + ".mixer.pointY" + std::to_string(k), mixer.pointY[k]);
        r.add(prefix + ".mixer.time" + std::to_string(k), mixer.times[k]);
    }
    r.add(prefix + ".mixer.loopMode", mixer.loopMode);
    r.add(prefix + ".mixer.repeats", mixer.repeats);
    r.add(prefix + ".mixer.sustain", mixer.sustain);
    r.add(prefix + ".mixer.keyboardHold", mixer.keyboardHold);
    for (int k = 0; k < CMixerVS::kInputCount; ++k)
        r.add(prefix + ".mixer.inputLevel" + std::to_string(k), mixer.inputLevels[k]);
    r.addList(prefix + ".mixer.xInputs", mixer.xInputs);
    r.addList(prefix + ".mixer.yInputs", mixer.yInputs);
    r.add(prefix + ".pan.basePosition", voice.pans[0].basePosition);
    r.addList(prefix + ".pan.positionInputs", voice.pans[0].positionInputs);
}

} // namespace

// Takes no lock and loads each atomic separately, so the result is one coherent state only if
// nothing changes the engine meanwhile.
EngineStateSnapshot EngineStateSnapshot::take(CSynthEngine& engine)
{
    EngineStateSnapshot snapshot;
    Recorder r(snapshot);
    CVoiceEngine& voices = engine.voiceEngine;
    // The two ends stand for the whole range: a setting that reached only some voices shows if it
    // missed either end, but a difference confined to a voice between them doesn't.
    for (int v : {0, kVoiceCount - 1})
    {
        const std::string prefix = "voice" + std::to_string(v);
        addVoice(r, voices.voices[v], prefix);
        // The router's record lies outside the voice, at the same index, and goes in as raw words.
        r.addWords(prefix + ".router", &engine.router.records[v], sizeof(engine.router.records[v]));
        r.add(prefix + ".aftertouchTarget", voices.hub.aftertouchTarget[v].load());
    }
    for (int i = 0; i < CVoiceEngine::kGlobalLfoCount; ++i)
    {
        const std::string p = "lfo" + std::to_string(i);
        const CLfo& lfo = voices.globalLfos[i];
        r.add(p + ".freeRate", lfo.freeRate);
        r.add(p + ".symmetry", lfo.symmetry);
        r.add(p + ".tempo", lfo.tempo);
        r.add(p + ".syncRatio", lfo.syncRatio);
        r.add(p + ".syncOn", lfo.syncOn);
        r.add(p + ".amount", lfo.baseAmount);
        r.add(p + ".ramp", lfo.ramp);
        r.add(p + ".square", lfo.square);
        r.add(p + ".triangle", lfo.triangle);
        r.add(p + ".sampleAndHold", lfo.sampleAndHold);
        r.add(p + ".rampFamily", lfo.rampFamily);
        r.add(p + ".rampPolarity", lfo.rampPolarity);
    }
    r.add("hub.bendTarget", voices.hub.bendTarget.load());
    r.add("hub.wheelTarget", voices.hub.wheelTarget.load());
    for (int i = 0; i < CControlHub::kSlotCount; ++i)
    {
        const std::string p = "allocator" + std::to_string(i);
        const CVoiceAllocator& allocator = voices.hub.allocators[i];
        r.add(p + ".mode", allocator.mode);
        r.add(p + ".glideRate", allocator.glideRate);
        r.add(p + ".glideMode", allocator.glideMode);
        r.add(p + ".legato", allocator.legato);
        r.add(p + ".poolCount", allocator.poolCount);
    }
    r.add("engine.chorusOn", engine.chorusOn.load());
    r.add("engine.delayOn", engine.delayOn.load());
    r.add("engine.gainTarget", engine.gainTarget.load());
    r.add("engine.toneOn", engine.toneOn.load());
    r.add("engine.polyphony", engine.polyphony);
    r.add("engine.unison", engine.unison);
    r.add("engine.playMode", engine.playMode);
    return snapshot;
}

std::string EngineStateSnapshot::firstDifference(const EngineStateSnapshot& other) const
{
    // Equal names also mean equal lengths, which the loop over values relies on when it indexes
    // the other snapshot.
    if (names != other.names)
    {
        for (size_t i = 0; i < names.size() && i < other.names.size(); ++i)
            if (names[i] != other.names[i])
                return "layout at " + names[i] + " / " + other.names[i];
        // Reached when one list of names is the beginning of the other.
        return "layout length";
    }
    for (size_t i = 0; i < values.size(); ++i)
    {
        const double a = values[i];
        const double b = other.values[i];
        // The comparison is exact, but the text shows six decimals, so 0.5 against 0.50000001 is
        // reported as two equal-looking numbers. A NaN on one side only still counts as a
        // difference.
        if (a != b && !(std::isnan(a) && std::isnan(b)))
            return names[i] + ": " + std::to_string(a) + " vs " + std::to_string(b);
    }
    return {};
}

} // namespace plugintest
