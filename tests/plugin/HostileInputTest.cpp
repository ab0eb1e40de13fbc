/*
 * Feeds non-finite and far out-of-range numbers to a hosted instance through setParameter, chunks,
 * the exchange call, preset files and control maps, then judges the result with two probes.
 * playChord listens to the output, and hostValuesOutOfRange reads the parameters back as a host
 * would; both return an empty text for success and otherwise a description that ends up in the
 * failed assertion. Tests that need preset or map files write them before they make the
 * HostedInstance, because maps are read while it is made.
 */
#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/support/AudioAnalysis.h"
#include "tests/support/NonFiniteFloats.h"

#include "plugin/ParameterCatalogue.h"
#include "presets/ProgramRecordLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

namespace
{

constexpr int kHostileBlock = 256;
// The loudest patches (unison over 32 voices, full resonance, top volume) peak near 100 in a
// chord's first blocks, and a delay fed back in full grows only slowly; a runaway filter or
// feedback loop passes this within a few blocks.
constexpr double kPeakLimit = 1000.0;
constexpr int kChordNotes[] = {48, 55, 60, 64};
constexpr int32_t kExchange = vst::fourCC('V', 'e', 'l', 'X');
// The same value seen from two sides: this is its index for getParameter, and the next constant is
// its byte offset inside a chunk. They must change together, since the tests write at the offset
// and check at the index.
constexpr int kPitchBendRange = 144;
constexpr int kPitchBendRangeOffset = 704;

// The last four are finite, so a check for NaN and infinity alone lets them through. -3e38 lies
// close to the lowest float, and merely doubling it overflows to minus infinity.
const float kHostileValues[] = {kNaN, kInf, -kInf, -1.0f, 2.5f, 1e30f, -3e38f};

std::string describe(float value)
{
    // The sign and spelling of a printed NaN vary between platforms, so it gets a fixed text.
    return std::isnan(value) ? "NaN" : std::to_string(value);
}

// Plays a chord for a few blocks and releases it, checking every sample of both channels.
// Returns an empty text when the output stayed clean, else what went wrong.
std::string playChord(HostedInstance& instance, int blocks = 6)
{
    for (int note : kChordNotes)
        instance.host.queueMidi(0x90, (uint8_t)note, 100, 0);
    double peak = 0.0;
    audiotest::SampleScan total;
    for (int block = 0; block < blocks; ++block)
    {
        // The release is queued ahead of the second-last block, so the last two blocks cover it:
        // blocks 4 and 5 of the default 6. With fewer than two blocks this never matches and the
        // notes stay held.
        if (block == blocks - 2)
            for (int note : kChordNotes)
                instance.host.queueMidi(0x80, (uint8_t)note, 0, 0);
        instance.host.processBlock(kHostileBlock);
        for (int channel = 0; channel < 2; ++channel)
        {
            const float* samples = instance.host.getOutput(channel);
            const audiotest::SampleScan scan = audiotest::scanSamples(samples, kHostileBlock);
            total.nonFinite += scan.nonFinite;
            total.subnormal += scan.subnormal;
            // Non-finite samples are left out of the peak because the scan has already counted
            // them; one infinity would otherwise hide the real level.
            for (int i = 0; i < kHostileBlock; ++i)
                if (std::isfinite(samples[i]))
                    peak = std::max(peak, (double)std::fabs(samples[i]));
        }
    }
    // Only the first fault found is reported, and non-finite samples come first, as they say more
    // than a high peak does.
    if (total.nonFinite != 0)
        return std::to_string(total.nonFinite) + " non-finite samples";
    if (total.subnormal != 0)
        return std::to_string(total.subnormal) + " subnormal samples";
    if (peak > kPeakLimit)
        return "peak " + std::to_string(peak);
    return {};
}

// The plug-in hands out a pointer to its own bytes and returns their number. They are copied at
// once, so the result does not depend on what later calls do to that memory.
std::vector<unsigned char> readChunk(HostedInstance& instance)
{
    void* data = nullptr;
    const intptr_t size = instance.host.dispatch(vst::effGetChunk, 0, 0, &data);
    const auto* bytes = static_cast<const unsigned char*>(data);
    return std::vector<unsigned char>(bytes, bytes + size);
}

// Takes the chunk by value because the dispatcher wants a pointer to writable bytes; the caller's
// copy stays as it was and can be given again.
void giveHostileChunk(HostedInstance& instance, std::vector<unsigned char> chunk)
{
    instance.host.dispatch(vst::effSetChunk, 0, (intptr_t)chunk.size(), chunk.data());
}

// What the host reads back: every automatable value a number in 0..1.
std::string hostValuesOutOfRange(HostedInstance& instance)
{
    vst::AEffect* effect = instance.host.getEffect();
    for (int index = 0; index < ParameterCatalogue::kNumHostParameters; ++index)
    {
        const float value = effect->getParameter(effect, index);
        // Written as a negated range test so that NaN is caught too: each comparison with NaN is
        // false, whereas "value < 0 or value > 1" would let it pass.
        if (!(value >= 0.0f && value <= 1.0f))
            return "parameter " + std::to_string(index) + " reads " + describe(value);
    }
    return {};
}

// Works on a copy and leaves the caller's chunk alone. The four bytes from offset on must lie
// inside the chunk, which is not checked here; memcpy is used because the bytes carry no promise
// of float alignment.
std::vector<unsigned char> withFloatAt(std::vector<unsigned char> chunk, size_t offset, float value)
{
    std::memcpy(chunk.data() + offset, &value, sizeof(value));
    return chunk;
}

// The preferences store outlives every instance: a test that changed it leaves the defaults.
void restorePreferences(VanthorV& plugin)
{
    for (int index = 0; index < ParameterCatalogue::kNumParameters; ++index)
        if (ParameterCatalogue::entry(index).kind == ValueKind::preference)
            plugin.setParameter(index, 1.0f);
}

} // namespace

// Every index of the parameter space takes every hostile value through the host's setParameter;
// each is followed by a chord in each synthesis mode, from the default program.
TEST(HostileValues, EveryIndexTakesEveryHostileValueAndTheChordStaysClean)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    vst::AEffect* effect = instance.host.getEffect();
    instance.host.dispatch(vst::effSetProgram, 0, 0);
    plugin.setParameter(192, 9.0f);

    for (float mode : {0.0f, 1.0f, 2.0f})
    {
        plugin.setParameter(156, mode);
        // Read after the mode is set, so the chunk carries that mode. Giving it again before each
        // value keeps hostile values held in the program from piling up over the run.
        const std::vector<unsigned char> start = readChunk(instance);
        for (int index = 0; index < ParameterCatalogue::kNumParameters; ++index)
        {
            for (float value : kHostileValues)
            {
                giveHostileChunk(instance, start);
                effect->setParameter(effect, index, value);
                const std::string fault = playChord(instance);
                ASSERT_EQ(fault, "") << "mode " << mode << ", index " << index << " = " << describe(value);
                // Checked whichever index was written, so a hostile value given to one parameter
                // may not disturb an automatable one either.
                ASSERT_EQ(hostValuesOutOfRange(instance), "") << "index " << index << " = " << describe(value);
            }
        }
    }
    restorePreferences(plugin);
}

// Chunks of random sizes, filled with random bytes, 0xFF bytes or hostile floats, through the
// VST entry: each is taken and followed by a chord.
TEST(HostileValues, SeededRandomAndAllOnesChunksPlayCleanly)
{
    ScratchFolders folders;
    HostedInstance instance;
    // The fixed seed gives the same chunks in every run, so the chunk number in a failure message
    // is enough to find the case again.
    std::mt19937 generator(22);
    constexpr int kChunks = 300;
    for (int n = 0; n < kChunks; ++n)
    {
        // Sizes run from 0 to kSize + 399, which covers empty, cut short and overlong records.
        std::vector<unsigned char> chunk(generator() % (ProgramRecord::kSize + 400));
        switch (n % 3)
        {
        case 0:
            // Four such bytes read as a float are a NaN, and as a signed integer -1.
            std::fill(chunk.begin(), chunk.end(), 0xFF);
            break;
        case 1:
            for (unsigned char& byte : chunk)
                byte = (unsigned char)generator();
            break;
        default:
            // Whole floats only: a chunk of 10 bytes gets values at offsets 0 and 4, and bytes 8
            // and 9 keep the zeros the vector began with.
            for (size_t offset = 0; offset + 4 <= chunk.size(); offset += 4)
            {
                const float value = kHostileValues[generator() % std::size(kHostileValues)];
                std::memcpy(chunk.data() + offset, &value, sizeof(value));
            }
            break;
        }
        giveHostileChunk(instance, chunk);
        const std::string fault = playChord(instance, 4);
        ASSERT_EQ(fault, "") << "chunk " << n << " of " << chunk.size() << " bytes";
        ASSERT_EQ(hostValuesOutOfRange(instance), "") << "chunk " << n;
    }
}

// The four roads by which an infinite pitch-bend range once reached the oscillators.
TEST(HostileValues, HugePitchBendRangeFromEveryRoadPlaysCleanly)
{
    ScratchFolders folders;
    const juce::File control = folders.getUserData().getChildFile("control");
    // 1e39 is an ordinary double but lies beyond the largest float, about 3.4e38, so it turns
    // infinite only when narrowed. The preset file below uses the same number.
    PresetLibraryFiles::writeFile(control.getChildFile("Hostile.xml"),
                                  "<map name=\"Hostile\" id=\"0\"><map name=\"map\"><control type=\"cc\" id=\"20\">"
                                  "<entry param=\"144\" min=\"-1e39\" max=\"1e39\"/></control></map></map>");
    PresetLibraryFiles files(folders.getUserData());
    files.writeBank(0, "Fix");
    files.writeSubBank(0, 0, "A");
    files.writePreset(0, 0, 0, "a0", "PITCH_BEND_RANGE 1e39\n");
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    // Taken before any road is tried; the chunk and exchange roads each patch a copy of it, so
    // neither builds on the other's damage.
    const std::vector<unsigned char> loaded = readChunk(instance);

    struct Road
    {
        const char* label;
        // A plain function pointer, so the lambdas below cannot capture anything and get the
        // instance and the chunk as arguments.
        void (*apply)(HostedInstance&, const std::vector<unsigned char>&);
    };
    const Road roads[] = {
        {"preset file", [](HostedInstance& i, const std::vector<unsigned char>&) { i.plugin().selectPresetAt(0, 0, 0, true); }},
        {"chunk",
         [](HostedInstance& i, const std::vector<unsigned char>& c) {
             giveHostileChunk(i, withFloatAt(c, kPitchBendRangeOffset, kInf));
         }},
        {"exchange",
         [](HostedInstance& i, const std::vector<unsigned char>& c) {
             std::vector<unsigned char> record = withFloatAt(c, kPitchBendRangeOffset, -kInf);
             i.host.dispatch(vst::effVendorSpecific, kExchange, 0, record.data(), 2.0f);
         }},
        {"control map",
         [](HostedInstance& i, const std::vector<unsigned char>&) {
             i.plugin().getControlManager().loadMap("Hostile");
             // Full controller travel asks for the entry's maximum, the text 1e39. The message is
             // only queued, so blocks have to run before the parameter is read: 400 of 32 samples
             // make 12800.
             i.host.queueMidi(0xB0, 20, 127, 0);
             for (int block = 0; block < 400; ++block)
                 i.host.processBlock(32);
         }},
    };
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.label);
        road.apply(instance, loaded);
        const float range = plugin.getParameter(kPitchBendRange);
        EXPECT_TRUE(range >= 0.0f && range <= 1.0f) << describe(range);
        EXPECT_EQ(playChord(instance), "");
        // Both data bytes 0 put the pitch wheel at its lowest position. With the wheel centred the
        // bend range has no effect on the pitch, so the second chord is the one that really uses
        // it.
        instance.host.queueMidi(0xE0, 0, 0, 0);
        EXPECT_EQ(playChord(instance), "") << "bent fully down";
    }
    // The map holds ranges already limited to the parameter's own: -1e39 has become 0 and 1e39 has
    // become 1.
    const std::shared_ptr<ControlMap> map = plugin.getControlManager().findMap("Hostile");
    EXPECT_EQ(map->getEntryMin(1, 20, kPitchBendRange), 0.0f);
    EXPECT_EQ(map->getEntryMax(1, 20, kPitchBendRange), 1.0f);
}

// "Parametres" files whose every key carries one hostile text: loaded, they leave each value in
// its range and the chord clean.
TEST(HostileValues, PresetFilesOfHostileNumbersLoadIntoRange)
{
    ScratchFolders folders;
    PresetLibraryFiles files(folders.getUserData());
    files.writeBank(0, "Fix");
    files.writeSubBank(0, 0, "A");
    const char* const texts[] = {"nan", "inf", "-inf", "-1", "2.5", "1e30", "-3e38", "1e39", "-1e39"};
    for (int preset = 0; preset < (int)std::size(texts); ++preset)
    {
        std::string parameters;
        // Fields without a parameter index or of another type are skipped. The loop that checks
        // the loaded values uses the same condition, and the two must stay alike.
        for (const RecordField& field : ProgramRecordLayout::fields())
            if (field.parameter >= 0 && field.type == RecordFieldType::floatField)
                parameters += std::string(field.key) + " " + texts[preset] + "\n";
        // The preset's number is its text's position in the list, which the loading loop relies on
        // to name the text in a failure.
        files.writePreset(0, 0, preset, "p" + std::to_string(preset), parameters);
    }
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    for (int preset = 0; preset < (int)std::size(texts); ++preset)
    {
        SCOPED_TRACE(texts[preset]);
        plugin.selectPresetAt(0, 0, preset, true);
        for (const RecordField& field : ProgramRecordLayout::fields())
        {
            if (field.parameter < 0 || field.type != RecordFieldType::floatField)
                continue;
            const float value = plugin.getParameter(field.parameter);
            // A value equal to its own clamped form lies in range. In a range of 0 to 1, 2.5 would
            // clamp to 1 and differ; NaN fails as well, since it equals nothing, not even itself.
            ASSERT_EQ(value, ParameterCatalogue::clampToRange(field.parameter, value)) << field.key;
        }
        EXPECT_EQ(hostValuesOutOfRange(instance), "");
        EXPECT_EQ(playChord(instance), "");
    }
}

// Control maps whose entries give hostile minimum and maximum texts, one controller driving every
// index: loaded, their ranges lie inside each parameter's, and a sweep of the controller leaves
// the chord clean.
TEST(HostileValues, ControlMapsOfHostileRangesDriveParametersInsideTheirRanges)
{
    const char* const texts[] = {"nan", "inf", "-inf", "-1", "2.5", "1e30", "-3e38", "1e39"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        ScratchFolders folders;
        std::string entries;
        // The maximum is always -3e38, so a text such as "2.5" also gives a range whose minimum
        // lies above its maximum.
        for (int index = 0; index < ParameterCatalogue::kNumParameters; ++index)
            entries += "<entry param=\"" + std::to_string(index) + "\" min=\"" + text + "\" max=\"-3e38\"/>";
        PresetLibraryFiles::writeFile(folders.getUserData().getChildFile("control/Hostile.xml"),
                                      "<map name=\"Hostile\" id=\"0\"><map name=\"map\"><control type=\"cc\" id=\"20\">"
                                          + entries + "</control></map></map>");
        HostedInstance instance;
        VanthorV& plugin = instance.plugin();
        const std::shared_ptr<ControlMap> map = plugin.getControlManager().findMap("Hostile");
        for (int index = 0; index < ParameterCatalogue::kNumParameters; ++index)
        {
            const float low = map->getEntryMin(1, 20, index);
            const float high = map->getEntryMax(1, 20, index);
            ASSERT_EQ(low, ParameterCatalogue::clampToRange(index, low)) << "index " << index;
            ASSERT_EQ(high, ParameterCatalogue::clampToRange(index, high)) << "index " << index;
        }
        plugin.getControlManager().loadMap("Hostile");
        // Both ends of the controller and its middle, so the result between the two limits is
        // heard as well as the limits.
        for (int value : {127, 0, 64})
        {
            instance.host.queueMidi(0xB0, 20, (uint8_t)value, 0);
            for (int block = 0; block < 100; ++block)
                instance.host.processBlock(32);
            plugin.setParameter(193, 0.0f);
            EXPECT_EQ(playChord(instance), "") << "controller at " << value;
            EXPECT_EQ(hostValuesOutOfRange(instance), "");
        }
        // The map drives every index, preferences included, so they are put back on each pass
        // before the next text makes a new instance.
        restorePreferences(plugin);
    }
}

// A map binds CC 7 to parameter 106 over 0.2..0.8; a further entry of CC 7 names a parameter
// that is not in the catalogue. That entry is refused when the map loads, the rest of the map
// kept: CC 7 still moves parameter 106 over its range.
TEST(HostileValues, ControlMapEntriesOfUncataloguedParametersAreRefused)
{
    // One below the first index, two numbers above the catalogue, and the lowest 32-bit integer,
    // which std::stoi can still return where int has 32 bits.
    for (const char* param : {"-1", "223", "100106", "-2147483648"})
    {
        SCOPED_TRACE(param);
        ScratchFolders folders;
        // The refused entry has the range 0 to 0. If it were mistaken for parameter 106, the
        // controller would pull that to 0 and the checks for 0.8 and 0.2 would fail.
        PresetLibraryFiles::writeFile(folders.getUserData().getChildFile("control/Live.xml"),
                                      std::string("<map name=\"Live\" id=\"0\"><map name=\"map\"><control type=\"cc\" id=\"7\">"
                                                  "<entry param=\"106\" min=\"0.2\" max=\"0.8\"/>"
                                                  "<entry param=\"")
                                          + param + "\" min=\"0\" max=\"0\"/></control></map></map>");
        HostedInstance instance;
        VanthorV& plugin = instance.plugin();
        plugin.getControlManager().loadMap("Live");
        const std::shared_ptr<ControlMap> map = plugin.getControlManager().findMap("Live");
        // -1 means that no controller is bound to the parameter, so the entry left no trace in the
        // map.
        EXPECT_EQ(map->getNumberForParam(std::stoi(param)), -1);
        // Controller 127 gives 0.2 + 127/127 * 0.6 = 0.8, and controller 0 gives the minimum, 0.2.
        for (const auto& [value, expected] : {std::pair {127, 0.8f}, std::pair {0, 0.2f}})
        {
            instance.host.queueMidi(0xB0, 7, (uint8_t)value, 0);
            for (int block = 0; block < 200; ++block)
                instance.host.processBlock(kHostileBlock);
            // Compared with a tolerance of a few float steps, because 0.8 may be reached by
            // arithmetic on the two limits.
            EXPECT_FLOAT_EQ(plugin.getParameter(106), expected) << "controller at " << value;
        }
    }
}
