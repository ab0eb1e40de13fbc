#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/AudioAnalysis.h"

#include "engine/CSynthEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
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
//   the next. The pairs include those on either side of each switch of the reading, the keys at
//   which a rate's band limit used to begin, and those where a sweep over every key found the
//   largest changes: the lowest keys and 30/31, where an oscillator phase that rounded at every
//   step warped the periods of bright rows (rows 53 and 54 at 96 kHz), 60/61 and 64/65, where
//   the narrow pulse changes table, and the top keys.
// - A key has the same spectrum at every rate: each partial below 10 kHz, taken against the
//   strongest of them, within 1 dB of its level at 44.1 kHz. At 96 kHz the open VS filter reaches
//   33 kHz instead of 19.8 kHz and is up to 0.7 dB brighter just below 10 kHz; over every row and
//   key the largest difference is 0.92 dB there, 0.22 dB at 48 kHz. (The oscillator plays the same
//   partials at every rate.)
// Partials more than 35 dB below the note's strongest partial are left out of the comparisons.
// Further down a partial's level is set less by the reading than by the products of the VS
// filter's clip, which every row's peaks reach: where the row itself is weak, the clip's products
// on the same harmonic add to it at a phase that turns with the filter's response from key to key
// and from rate to rate. Partial 1 of row 84, whose tones are partials 2 and 3, lies 76 to 87 dB
// below them and moves by up to 3 dB from key to key (keys 112 to 119 at 48 kHz; up to key 126 at
// 96 kHz, where from key 124 on it is the only partial below 10 kHz); with the clip taken out it
// moves by less than 0.05 dB there. Partials 48 to 58 dB down either side of the null of the
// narrow pulse's spectrum at partial 64 (row 13, partials 62 and 66) move by up to 2.8 dB where
// the note changes table, by a third of a decibel at most with the clip taken out. Down to 35 dB
// below the strongest partial the largest change from key to key over every row and key is
// 0.43 dB.
namespace
{

constexpr int kSilentRow = 94;
constexpr double kRates[] = {44100.0, 48000.0, 96000.0};
constexpr int kPairs[][2] = {{24, 25},   {30, 31},   {36, 37},   {58, 59},   {60, 61},   {64, 65},
                             {70, 71},   {72, 73},   {75, 76},   {77, 78},   {78, 79},   {87, 88},
                             {89, 90},   {90, 91},   {123, 124}, {124, 125}, {125, 126}, {126, 127}};
// Keys played with the pitch bend up (7 semitones).
constexpr int kBentKeys[] = {121, 127};
constexpr int kBendSemitones = 7;
// General tune at its default sits this far below concert pitch.
constexpr double kSweepDefaultTuneFactor = 0.99932;

constexpr double kLineFloorDb = -60.0;
constexpr double kKeyStepDb = 1.5;
constexpr double kRateDifferenceDb = 1.0;
constexpr double kComparedBelowHz = 10000.0;
constexpr double kComparedFloorDb = -35.0;

struct Note
{
    int key;
    bool bent;

    bool operator<(const Note& other) const { return key != other.key ? key < other.key : bent < other.bent; }
};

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
                          * kSweepDefaultTuneFactor;
        // At least 16 analysis bins between partials, in whole blocks.
        const size_t window = std::max<size_t>(4096, kBlock * (size_t)std::ceil(16.0 * rate / hz / kBlock));
        // A change of bend glides to its new value before the note starts.
        if (bendUp != note.bent)
        {
            instance.host.queueMidi(0xE0, note.bent ? 0x7F : 0x00, note.bent ? 0x7F : 0x40, 0);
            for (int b = 0; b < (int)(0.05 * rate) / kBlock + 1; ++b)
                instance.host.processBlock(kBlock);
            bendUp = note.bent;
        }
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
    // The pitch bend starts in the middle.
    bool bendUp = false;
};

// Levels in dB of the partials below kComparedBelowHz, absolute or against the strongest of them.
std::map<int, double> partialsBelowTheLimit(const audiotest::HarmonicAnalysis& tone, bool againstStrongest)
{
    std::map<int, double> partials;
    double strongest = 0.0;
    for (size_t k = 1; k < tone.partials.size() && (double)k * tone.fundamental < kComparedBelowHz; ++k)
    {
        partials[(int)k] = audiotest::decibels(tone.partials[k]);
        strongest = std::max(strongest, tone.partials[k]);
    }
    if (againstStrongest)
        for (auto& [k, level] : partials)
            level -= audiotest::decibels(strongest);
    return partials;
}

// Whether partial k lies within kComparedFloorDb of the tone's strongest partial.
bool aboveTheFloor(const audiotest::HarmonicAnalysis& tone, int k)
{
    return audiotest::decibels(tone.partials[(size_t)k] / tone.strongestPartial) >= kComparedFloorDb;
}

// The largest difference of level between two tones, over the partials below the limit in both
// that lie above the floor in either.
double largestDifference(const audiotest::HarmonicAnalysis& a, const audiotest::HarmonicAnalysis& b,
                         bool againstStrongest, int& at)
{
    const std::map<int, double> levelsA = partialsBelowTheLimit(a, againstStrongest);
    const std::map<int, double> levelsB = partialsBelowTheLimit(b, againstStrongest);
    double largest = 0.0;
    for (const auto& [k, level] : levelsA)
    {
        const auto other = levelsB.find(k);
        if (other == levelsB.end() || !(aboveTheFloor(a, k) || aboveTheFloor(b, k)))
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

    // Each note once, those with the bend up last.
    std::set<Note> noteSet;
    for (const auto& pair : kPairs)
        for (int key : pair)
            noteSet.insert({key, false});
    for (int key : kBentKeys)
        noteSet.insert({key, true});
    std::vector<Note> notes(noteSet.begin(), noteSet.end());
    std::stable_partition(notes.begin(), notes.end(), [](const Note& note) { return !note.bent; });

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
                const double db = audiotest::decibels(tone.strongestLine / tone.strongestPartial);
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
                EXPECT_LE(difference, kRateDifferenceDb) << "row " << row << " key " << note.key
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
