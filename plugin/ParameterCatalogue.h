#pragma once

#include "plugin/ParamCurve.h"
#include "presets/RecordField.h"

#include <cstddef>
#include <cstdint>

class ProgramRecord;

// How a stored parameter value is read.
enum class ValueKind : std::uint8_t
{
    normalised,      // a float 0..1
    onSwitch,        // on at or above 0.5
    aboveHalfSwitch, // on strictly above 0.5
    threeState,      // 0..1 read in thirds
    smallInteger,    // an integer 0..integerMax carried as a float
    sourceChoice,    // selects a source only at exactly 0.0 (or 1.0)
    matrixMask,      // an int bit mask in the record
    selector,        // a bank, sub-bank or preset index divided by the count
    editorOnly,      // nothing stored; only passed back to the editor
    preference       // kept in the preferences store, on strictly above 0.5
};

// How the display text of a stored value x is formed (unit is the entry's displayText).
enum class DisplayRule : std::uint8_t
{
    empty,
    plainValue,      // "%.2f" of x, then the unit
    curveValue,      // "%.2f" of curve(x), then the unit
    curveWhole,      // "%.0f" of curve(x), then the unit
    pulseWidth,      // "%.2f" of pulseWidth(1 - x)
    coarseSemitones, // "%+d semi-tone" of coarseSemitones(x)
    finePercent,     // "%+d %" of trunc(100 x)
    bipolarPercent,  // "%+d %" of trunc(100 (2x - 1))
    waveNumber,      // "%d" of 32 + trunc(95 x)
    waveSemitones,   // "%+d semi-tone" of -24 + trunc(48 x)
    resonance,       // "%.2f" of 10 x
    filterKeyboard,  // "%.2f", with " (Tuned)" near one octave per octave
    scale99,         // "%d" of trunc(99 x)
    lfoRate,         // tempo ratio when synced, else "%.2f Hz"
    vsLfoRate,       // "%d" of trunc(99 x) with the tempo ratio or the rate in brackets
    lfoNoise,        // "%3d % Lfo  %3d % Noise"
    percent3,        // "%3d %" of trunc(100 x)
    percent,         // "%.2f %" of 100 x
    bipolar,         // "%.2f" of 2x - 1
    onOff,           // "On" / "Off", after the entry's word when it has one
    chorusType,      // "Type 1" .. "Type 3"
    delayTime,       // tempo ratio when synced, else "%.2f ms"
    pitchBendRange,  // "+/- %d semi-tone"
    mixEnvTime       // "%d (%.0f ms)"
};

// Everything the system knows of one parameter index.
struct ParameterEntry
{
    int index;
    const char* longName;          // "" when the index has none
    const char* shortName;         // nullptr: the host name is "Param <index>"
    ValueKind kind;
    int integerMax;                // the largest value of a smallInteger or sourceChoice index
    ParamCurve::Curve curve;       // the curve that turns the stored value into engine units
    DisplayRule display;
    const char* displayText;       // unit after the number, or the word before On/Off
    int syncIndex;                 // the tempo-sync switch the display follows; -1 for none
    const RecordField* field;      // offset, type, key and default; nullptr without a field
};

// The catalogue of the parameter index space 0..222: names, value kinds, curves, display texts
// and, through the record layout, each index's field. Indices outside 0..222 (the editor's
// 223 and 224, the control-surface highlights 100000 + i) have no name, field or display.
class ParameterCatalogue
{
public:
    static constexpr int kNumParameters = 223;
    static constexpr int kNumHostParameters = 108;
    static constexpr int kLastNamedIndex = 216;

    static bool isCatalogued(int index) { return index >= 0 && index < kNumParameters; }

    // The entry of an index; an index outside 0..222 gets an empty editor-only entry.
    static ParameterEntry entry(int index);

    // The host's short name, "Param <index>" for an index without one, cut to size - 1
    // characters and terminated.
    static void getShortName(int index, char* out, std::size_t size);

    // The long name; "" for every index without one and every index above 216.
    static const char* getLongName(int index);

    // The unit label the host shows: one blank for every index.
    static const char* getLabel(int index);

    // The display text of the value the record holds for the index (and, for tempo-synced rates,
    // of the sync switch it holds), cut to size - 1 characters and terminated; "" for indices
    // without a display and for every index above 216.
    static void getDisplayText(int index, const ProgramRecord& record, char* out, std::size_t size);

    // A smallInteger value as the integer it carries: truncated, NaN as 0, held to 0..integerMax.
    // Other kinds give the value truncated and held to the int range.
    static int integerValue(int index, float value);

    // The value brought into the index's range; every value that enters the instrument (host,
    // editor, MIDI, chunks, preset files, control maps) passes here before anything uses it.
    // A value that is not finite becomes the index's default; normalised values, switches,
    // selectors and preferences are held to 0..1, small integers and source choices to
    // 0..integerMax (fractions kept), matrix masks to the int range. Editor-only indices and
    // indices outside 0..222 keep every finite value; their non-finite values become 0.
    static float clampToRange(int index, float value);

    // Every parameter field of a record brought into range; a field already in range keeps its
    // bytes.
    static void clampRecordToRange(ProgramRecord& record);
};
