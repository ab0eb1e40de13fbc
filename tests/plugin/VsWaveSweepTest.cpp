#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/AudioAnalysis.h"

#include "engine/CSynthEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

// Every periodic row of the wave table through the whole VS voice, loaded through the VST entry:
// wave oscillator A alone (the others play silence) into the open VS filter and the amplifier,
// effects off, at a sample of keys and with the pitch bend up, at 44.1, 48 and 96 kHz.
// - Nothing but the note's partials: no other line up to 20 kHz within 60 dB of the strongest
//   partial.
// - Neighbouring keys that the reading does not tell apart (both on one side of 128, 258, 344 and
//   688 Hz) have the same partials: none below 10 kHz changes by more than 1.5 dB from one key to
//   the next. The pairs include those on either side of each switch of the reading and the keys
//   at which a rate's band limit used to begin.
// - A key has the same spectrum at every rate: each partial below 10 kHz, taken against the
//   strongest of them, within 1 dB of its level at 44.1 kHz at 48 kHz. At 96 kHz the open VS
//   filter reaches 33 kHz instead of 19.8 kHz: it is 1.0 dB brighter at 10 kHz, and its clip,
//   which every row's peaks reach, shapes the weaker partials a little otherwise; there the
//   partials lie within 1.5 dB. (The oscillator plays the same partials at every rate.)
// Partials more than 35 dB below the strongest are left out of the comparisons: there the clip's
// own products and lines 70 dB down in the same analysis bins would move them by tenths of a
// decibel.
namespace
{

constexpr int kSilentRow = 94;
constexpr double kRates[] = {44100.0, 48000.0, 96000.0};
constexpr int kPairs[][2] = {{36, 37}, {58, 59}, {60, 61}, {70, 71}, {72, 73}, {75, 76}, {77, 78},
                             {78, 79}, {87, 88}, {89, 90}, {90, 91}, {124, 125}, {126, 127}};
constexpr int kLowestKey = 24;
// Keys played with the pitch bend up (7 semitones).
constexpr int kBentKeys[] = {121, 127};
constexpr int kBendSemitones = 7;
// General tune at its default sits this far below concert pitch.
constexpr double kDefaultTuneFactor = 0.99932;

constexpr double kLineFloorDb = -60.0;
constexpr double kKeyStepDb = 1.5;
constexpr double kRateDifferenceDb[] = {0.0, 1.0, 1.5};
constexpr double kComparedBelowHz = 10000.0;
constexpr double kComparedFloorDb = -35.0;

struct Note
{
    int key;
    bool bent;

    bool operator<(const Note& other) const { return key != other.key ? key < other.key : bent < other.bent; }
};

double decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

// The one instance of a rate, its VS voice set up for the sweep.
class VsVoice
{
public:
    explicit VsVoice(double sampleRate) : rate(sampleRate)
    {
        instance.host.setSampleRate(rate);
        VanthorV& plugin = instance.plugin();
        plugin.setParameter(156, 1.0f);
        // Wave oscillators B, C and D play silence; the pad sits on A.
        for (int index : {8, 11, 14})
            plugin.setParameter(index, selectionOf(kSilentRow));
        plugin.setParameter(57, 0.0f);
        plugin.setParameter(58, 0.0f);
        plugin.setParameter(185, 0.0f);
        // The VS filter open, its envelope out of the cutoff; chorus and delay off.
        plugin.setParameter(22, 1.0f);
        plugin.setParameter(23, 0.0f);
        plugin.setParameter(59, 0.0f);
        plugin.setParameter(130, 0.0f);
        plugin.setParameter(135, 0.0f);
        plugin.setParameter(136, 0.0f);
        // The amplifier's looping envelope at full level with its shortest times.
        for (int index : {42, 44, 46, 48})
            plugin.setParameter(index, 1.0f);
        for (int index : {43, 45, 47, 49, 50})
            plugin.setParameter(index, 0.0f);
        plugin.applyPendingParameters();
        // The oscillators' slow pitch drift is held still, so that the partials stay sharp lines
        // over the long analysis windows of the low keys.
        for (CSynthVoice& voice : plugin.getEngine().voiceEngine.voices)
            for (CWaveOscillator& oscillator : voice.waveOscillators)
                oscillator.setDrift(0.0f, 0.0f);
    }

    static float selectionOf(int row) { return (static_cast<float>(row) + 0.5f) / 95.0f; }

    void selectRow(int row)
    {
        instance.plugin().setParameter(5, selectionOf(row));
        instance.plugin().applyPendingParameters();
    }

    audiotest::HarmonicAnalysis play(Note note)
    {
        constexpr int kBlock = 256;
        const double hz = 440.0 * std::pow(2.0, (note.key - 69 + (note.bent ? kBendSemitones : 0)) / 12.0) / 2.0
                          * kDefaultTuneFactor;
        // At least 16 analysis bins between partials.
        size_t window = 4096;
        while ((double)window < 16.0 * rate / hz)
            window *= 2;
        // The bend glides to its new value before the note starts.
        instance.host.queueMidi(0xE0, note.bent ? 0x7F : 0x00, note.bent ? 0x7F : 0x40, 0);
        for (int b = 0; b < (int)(0.05 * rate) / kBlock + 1; ++b)
            instance.host.processBlock(kBlock);
        instance.host.queueMidi(0x90, (uint8_t)note.key, 100, 0);
        const size_t settle = (size_t)(0.03 * rate);
        std::vector<float> out;
        while (out.size() < settle + window)
        {
            instance.host.processBlock(kBlock);
            out.insert(out.end(), instance.host.getOutput(0), instance.host.getOutput(0) + kBlock);
        }
        instance.host.queueMidi(0x80, (uint8_t)note.key, 0, 0);
        // The release (11 ms) ends before the next note.
        for (int b = 0; b < (int)(0.03 * rate) / kBlock + 1; ++b)
            instance.host.processBlock(kBlock);
        const std::vector<float> tone(out.begin() + (long)settle, out.begin() + (long)(settle + window));
        return audiotest::analyseHarmonics(tone, rate, hz);
    }

private:
    double rate;
    HostedInstance instance;
};

// Levels in dB of the partials below kComparedBelowHz, absolute or against the strongest of them.
std::map<int, double> partialsBelowTheLimit(const audiotest::HarmonicAnalysis& tone, bool againstStrongest)
{
    std::map<int, double> partials;
    double strongest = 0.0;
    for (size_t k = 1; k < tone.partials.size() && (double)k * tone.fundamental < kComparedBelowHz; ++k)
    {
        partials[(int)k] = decibels(tone.partials[k]);
        strongest = std::max(strongest, tone.partials[k]);
    }
    if (againstStrongest)
        for (auto& [k, level] : partials)
            level -= decibels(strongest);
    return partials;
}

// The largest difference of level between two tones, over the partials below the limit in both
// that lie within kComparedFloorDb of the strongest in either.
double largestDifference(const audiotest::HarmonicAnalysis& a, const audiotest::HarmonicAnalysis& b,
                         bool againstStrongest, int& at)
{
    const std::map<int, double> levelsA = partialsBelowTheLimit(a, againstStrongest);
    const std::map<int, double> levelsB = partialsBelowTheLimit(b, againstStrongest);
    const std::map<int, double> relativeA = partialsBelowTheLimit(a, true);
    const std::map<int, double> relativeB = partialsBelowTheLimit(b, true);
    double largest = 0.0;
    for (const auto& [k, level] : levelsA)
    {
        const auto other = levelsB.find(k);
        if (other == levelsB.end() || std::max(relativeA.at(k), relativeB.at(k)) < kComparedFloorDb)
            continue;
        const double difference = std::fabs(level - other->second);
        if (difference > largest)
        {
            largest = difference;
            at = k;
        }
    }
    return largest;
}

struct Worst
{
    double value = -1000.0;
    int row = 0;
    int key = 0;
    double rate = 0.0;

    void take(double candidate, int candidateRow, int candidateKey, double candidateRate)
    {
        if (candidate > value)
            *this = {candidate, candidateRow, candidateKey, candidateRate};
    }
};

} // namespace

class VsWaveSweep : public ::testing::TestWithParam<int>
{
};

TEST_P(VsWaveSweep, PartialsOnlyTheSameAcrossNeighbouringKeysAndRates)
{
    ScratchFolders folders;
    constexpr int kRowsPerGroup = 24;
    const int firstRow = GetParam() * kRowsPerGroup;
    const int endRow = std::min(firstRow + kRowsPerGroup, kSilentRow);

    std::vector<Note> notes = {{kLowestKey, false}};
    for (const auto& pair : kPairs)
        for (int key : pair)
            notes.push_back({key, false});
    for (int key : kBentKeys)
        notes.push_back({key, true});

    // tones[rate][row][note]
    std::vector<std::vector<std::map<Note, audiotest::HarmonicAnalysis>>> tones;
    Worst line[std::size(kRates)];
    for (double rate : kRates)
    {
        VsVoice voice(rate);
        tones.emplace_back();
        for (int row = firstRow; row < endRow; ++row)
        {
            voice.selectRow(row);
            std::map<Note, audiotest::HarmonicAnalysis>& ofRow = tones.back().emplace_back();
            for (const Note& note : notes)
            {
                const audiotest::HarmonicAnalysis tone = voice.play(note);
                const double db = decibels(tone.strongestLine / tone.strongestPartial);
                EXPECT_LT(db, kLineFloorDb) << "row " << row << " key " << note.key << (note.bent ? " bent" : "")
                                            << " at " << rate << ": line at " << tone.strongestLineHz << " Hz";
                line[tones.size() - 1].take(db, row, note.key, rate);
                ofRow[note] = tone;
            }
        }
    }

    Worst step;
    Worst rateDifference[std::size(kRates)];
    for (int row = firstRow; row < endRow; ++row)
    {
        const size_t r = (size_t)(row - firstRow);
        for (size_t rate = 0; rate < std::size(kRates); ++rate)
            for (const auto& pair : kPairs)
            {
                int at = 0;
                const double difference =
                    largestDifference(tones[rate][r][{pair[0], false}], tones[rate][r][{pair[1], false}], false, at);
                EXPECT_LE(difference, kKeyStepDb) << "row " << row << " keys " << pair[0] << " and " << pair[1]
                                                  << " at " << kRates[rate] << ": partial " << at;
                step.take(difference, row, pair[0], kRates[rate]);
            }
        for (const Note& note : notes)
        {
            for (size_t rate = 1; rate < std::size(kRates); ++rate)
            {
                int at = 0;
                const double difference = largestDifference(tones[0][r][note], tones[rate][r][note], true, at);
                EXPECT_LE(difference, kRateDifferenceDb[rate]) << "row " << row << " key " << note.key
                                                         << (note.bent ? " bent" : "") << " at " << kRates[rate]
                                                         << ": partial " << at;
                rateDifference[rate].take(difference, row, note.key, kRates[rate]);
            }
        }
    }
    std::printf("rows %d-%d: largest key step %.2f dB (row %d, keys %d-%d, %.0f Hz)\n", firstRow, endRow - 1,
                step.value, step.row, step.key, step.key + 1, step.rate);
    for (size_t rate = 0; rate < std::size(kRates); ++rate)
    {
        std::printf("  %.0f Hz: strongest line %.1f dB (row %d, key %d)", kRates[rate], line[rate].value, line[rate].row,
                    line[rate].key);
        if (rate > 0)
            std::printf(", largest difference from 44.1 kHz %.2f dB (row %d, key %d)", rateDifference[rate].value,
                        rateDifference[rate].row, rateDifference[rate].key);
        std::printf("\n");
    }
}

INSTANTIATE_TEST_SUITE_P(RowGroups, VsWaveSweep, ::testing::Range(0, 4));
