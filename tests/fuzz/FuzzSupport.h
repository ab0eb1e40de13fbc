#pragma once

#include "presets/ProductSettings.h"
#include "tools/host/HostedPlugin.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>

// What the fuzz targets share: one scratch folder for the run (the user data and temporary
// folders point into it), the framing of inputs that carry several files, the run's plug-in
// instance and the check of what it plays.
namespace fuzz
{

// Created on first use, one per process; VANTHOR_USER_DATA and TEMP point into it until the
// process ends, however it ends, and it is removed then.
const juce::File& scratch();
juce::File userData();

// The product settings every file access of the library is made with.
ProductSettings* settings();

void writeFile(const juce::File& file, const void* data, std::size_t size);
void writeFile(const juce::File& file, const std::string& bytes);

// Several files in one input: each piece but the last is a 16-bit little-endian length and that
// many bytes (cut to what is left); the last piece is the rest.
class Parts
{
public:
    Parts(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    std::string next();
    std::string rest();

    // The framing, for the seeds: pieces joined as next() reads them back.
    static std::string join(const std::string& piece, const std::string& more);

private:
    const std::uint8_t* data;
    std::size_t size;
};

// Input of the MIDI target: records of four bytes. A record whose first byte is kBlockEnd ends a
// block of 1 + ((second << 8 | third) % 2048) frames; any other carries one event: the first
// byte's top bit makes it an event of another type than MIDI, its low seven bits times 4 are the
// frame offset, the other three bytes are the message.
constexpr std::uint8_t kBlockEnd = 0xFF;

// Input of the library target: operations one after another, each a byte that picks it (modulo
// the count) and its arguments. A level or part is one byte (0 bank, 1 sub-bank, 2 preset), a name
// a byte of length and its bytes, a bank file two bytes of little-endian length and its bytes.
enum LibraryOperation
{
    kRename,          // level, name
    kImport,          // bank file
    kExportAndImport, // part
    kSelect,          // bank, sub-bank, preset
    kCreate,          // level
    kDelete,          // level
    kSave,
    kLibraryOperationCount,
};

// The loudest patches (unison over 32 voices, full resonance, top volume) peak near 100 in a
// chord's first blocks, and a delay fed back in full grows only slowly; a runaway filter or
// feedback loop passes this within a few blocks.
constexpr double kPeakLimit = 1000.0;

// The run's one instance, made through the plug-in's entry, opened, at 44.1 kHz and 256-sample
// blocks; dialogs answer nothing.
vsthost::HostedPlugin& host();

// The instance's chunk right after it was made.
const std::string& startChunk();

// Gives the instance its start chunk again, which stops every voice and clears the effects: each
// input is played from the same state, so a finding replays from its input alone (voices of
// earlier inputs left ringing add up past any limit).
void restartInstance();

// Checks the last block's samples of both channels: numbers, not subnormal, below the limit.
void checkOutput(int frames);

// Plays a short chord and checks every sample (a number, not subnormal, no runaway) and every
// value the host reads back (a number in 0..1); a fault ends the run with a message.
void playChordAndCheck();

[[noreturn]] void fail(const std::string& what);

} // namespace fuzz
