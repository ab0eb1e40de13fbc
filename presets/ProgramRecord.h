#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// The whole sound of one program in 1060 bytes. The bytes are a persisted format (the host's
// state chunk and the 'VelX' block), so fields are read and written at fixed offsets as
// little-endian 32-bit floats and ints; the record is handed out as raw bytes.
class ProgramRecord
{
public:
    static constexpr std::size_t kSize = 1060;

    static constexpr std::size_t kLeadingValueOffset = 0;
    static constexpr std::size_t kLabelOffset = 4;
    static constexpr std::size_t kLabelSize = 32;
    static constexpr std::size_t kParameterBlockOffset = 36;
    static constexpr std::size_t kParameterBlockSize = 824;
    static constexpr std::size_t kMatrixLinesOffset = 560;
    static constexpr int kNumMatrixLines = 13;
    static constexpr std::size_t kBankSelectorOffset = 860;
    static constexpr std::size_t kSubBankSelectorOffset = 864;
    static constexpr std::size_t kPresetSelectorOffset = 868;
    static constexpr std::size_t kPresetPathOffset = 872;
    static constexpr std::size_t kPresetPathSize = 128;
    static constexpr std::size_t kProgramNameOffset = 1000;
    static constexpr std::size_t kProgramNameSize = 48;
    static constexpr std::size_t kMidiChannelOffset = 1048;
    static constexpr std::size_t kSynthModeOffset = 1052;
    static constexpr std::size_t kControlMapIdOffset = 1056;

    unsigned char* data() { return bytes; }
    const unsigned char* data() const { return bytes; }

    // The 4 bytes at offset (offset + 4 <= kSize) as a float or a 32-bit int.
    float getFloatAt(std::size_t offset) const;
    void setFloatAt(std::size_t offset, float value);
    std::int32_t getIntAt(std::size_t offset) const;
    void setIntAt(std::size_t offset, std::int32_t value);

    // A copy of another record taken word by word, safe while other threads write either one.
    void copyFrom(const ProgramRecord& other);

    // True when the parameter index has a field in the record.
    static bool hasField(int index);

    // The field of a parameter index: a float field's value, a matrix line's int as a float;
    // 0 for an index without a field.
    float getParameter(int index) const;

    // Stores a value into the field of a parameter index; false (nothing written) for an index
    // without a field. The table-oscillator wave numbers 5, 8, 11 and 14 are clamped to 0..1 and
    // kept at the centre of one of 95 steps (1.0 itself, the last wave, stays 1.0); the matrix amounts 145..155 are clamped to 0..1
    // (a NaN becomes 0 in both cases); a matrix line 194..204 stores the value truncated to int.
    bool storeParameter(int index, float value);

    // Matrix line 0..12 (lines 0..10 are parameters 194..204); line outside 0..12 reads 0 and is
    // not written.
    std::int32_t getMatrixLine(int line) const;
    void setMatrixLine(int line, std::int32_t value);

private:
    std::uint32_t loadWord(std::size_t offset) const;
    void storeWord(std::size_t offset, std::uint32_t word);

    // A new record starts as zeros: fields without a default (the MIDI channel among them) must
    // never carry whatever the memory held into a file or a preset.
    alignas(4) unsigned char bytes[kSize] {};
};

static_assert(sizeof(ProgramRecord) == ProgramRecord::kSize);
static_assert(std::endian::native == std::endian::little, "the record is stored little-endian");
static_assert(ProgramRecord::kParameterBlockOffset + ProgramRecord::kParameterBlockSize
              == ProgramRecord::kBankSelectorOffset);
static_assert(ProgramRecord::kPresetPathOffset + ProgramRecord::kPresetPathSize
              == ProgramRecord::kProgramNameOffset);
static_assert(ProgramRecord::kProgramNameOffset + ProgramRecord::kProgramNameSize
              == ProgramRecord::kMidiChannelOffset);
static_assert(ProgramRecord::kControlMapIdOffset + 4 == ProgramRecord::kSize);

// Writes the defaults of a new program: the leading value 1.0 and the label (bytes 0..19), the
// whole parameter block (36..859) and the program name "defaut" (1000..1006). Every other byte
// keeps its content; the caller sets the control-map id.
void resetProgramRecord(ProgramRecord& record);
