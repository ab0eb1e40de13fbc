/*
 * Reads, writes and resets the fields of a program record as 32-bit words at fixed byte offsets.
 * Access by parameter index first asks ProgramRecordLayout for the field, whose type then decides
 * between the int and the float path; both end in loadWord or storeWord. Each word is whole by
 * itself, but nothing orders one word against another. storeParameter is where incoming values are
 * limited, while setFloatAt and setIntAt store what they are given.
 */
#include "presets/ProgramRecord.h"

#include "presets/ProgramRecordLayout.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

constexpr char kRecordLabel[] = "Vanthor-V2 V2.0";
constexpr char kDefaultProgramName[] = "defaut";
constexpr int kWaveSteps = 95;

static_assert(sizeof(kRecordLabel) <= ProgramRecord::kLabelSize);

// Written as a negated comparison so that a NaN, for which every comparison is false, gives 0.
float clampUnit(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

// The value truncated toward zero, held inside the int range; NaN gives 0.
std::int32_t saturatingTrunc(float value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0f)
        return std::numeric_limits<std::int32_t>::min();
    // The largest int has no exact float, so the test is against 2^31; casting a value from there
    // up would be undefined.
    if (value >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

bool isWaveNumber(int index)
{
    return index == 5 || index == 8 || index == 11 || index == 14;
}

bool isMatrixAmount(int index)
{
    return index >= 145 && index <= 155;
}

} // namespace

// Fields are written by one thread (the host's or the editor's) while the audio thread reads
// them, so every word goes through a relaxed atomic access of its own.
std::uint32_t ProgramRecord::loadWord(std::size_t offset) const
{
    return std::atomic_ref<const std::uint32_t>(*reinterpret_cast<const std::uint32_t*>(bytes + offset))
        .load(std::memory_order_relaxed);
}

void ProgramRecord::storeWord(std::size_t offset, std::uint32_t word)
{
    std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(bytes + offset))
        .store(word, std::memory_order_relaxed);
}

float ProgramRecord::getFloatAt(std::size_t offset) const
{
    return std::bit_cast<float>(loadWord(offset));
}

void ProgramRecord::setFloatAt(std::size_t offset, float value)
{
    storeWord(offset, std::bit_cast<std::uint32_t>(value));
}

std::int32_t ProgramRecord::getIntAt(std::size_t offset) const
{
    return std::bit_cast<std::int32_t>(loadWord(offset));
}

void ProgramRecord::setIntAt(std::size_t offset, std::int32_t value)
{
    storeWord(offset, std::bit_cast<std::uint32_t>(value));
}

void ProgramRecord::copyFrom(const ProgramRecord& other)
{
    // Each word is copied whole, but a writer active during the loop can leave the copy with old
    // and new fields mixed.
    for (std::size_t offset = 0; offset < kSize; offset += 4)
        storeWord(offset, other.loadWord(offset));
}

bool ProgramRecord::hasField(int index)
{
    return ProgramRecordLayout::fieldForParameter(index) != nullptr;
}

float ProgramRecord::getParameter(int index) const
{
    const RecordField* field = ProgramRecordLayout::fieldForParameter(index);
    if (field == nullptr)
        return 0.0f;
    if (field->type == RecordFieldType::intField)
        return static_cast<float>(getIntAt(field->offset));
    return getFloatAt(field->offset);
}

bool ProgramRecord::storeParameter(int index, float value)
{
    const RecordField* field = ProgramRecordLayout::fieldForParameter(index);
    if (field == nullptr)
        return false;
    if (field->type == RecordFieldType::intField)
    {
        // The fraction is dropped: 64.9 is stored as 64.
        setIntAt(field->offset, saturatingTrunc(value));
        return true;
    }
    if (isWaveNumber(index))
    {
        // The centre of the step the value falls in. 1.0 selects a 96th wave of its own and is
        // kept as it is, so that every stored wave number stays inside 0..1.
        const int step = static_cast<int>(clampUnit(value) * kWaveSteps);
        // For 0.25, 23.75 truncates to step 23, stored as 23/95 + 1/190, about 0.2474. Storing
        // that again picks step 23 again.
        value = step == kWaveSteps ? 1.0f : static_cast<float>(step / double(kWaveSteps) + 1.0 / (2.0 * kWaveSteps));
    }
    else if (isMatrixAmount(index))
    {
        value = clampUnit(value);
    }
    setFloatAt(field->offset, value);
    return true;
}

std::int32_t ProgramRecord::getMatrixLine(int line) const
{
    if (line < 0 || line >= kNumMatrixLines)
        return 0;
    return getIntAt(kMatrixLinesOffset + 4 * static_cast<std::size_t>(line));
}

void ProgramRecord::setMatrixLine(int line, std::int32_t value)
{
    if (line < 0 || line >= kNumMatrixLines)
        return;
    setIntAt(kMatrixLinesOffset + 4 * static_cast<std::size_t>(line), value);
}

void resetProgramRecord(ProgramRecord& record)
{
    record.setFloatAt(ProgramRecord::kLeadingValueOffset, 1.0f);
    // Copies 16 bytes, terminator included, so offsets 20 to 35 keep their content.
    std::memcpy(record.data() + ProgramRecord::kLabelOffset, kRecordLabel, sizeof kRecordLabel);
    for (const RecordField& field : ProgramRecordLayout::fields())
    {
        // The selectors, the MIDI channel and the synth mode have no default and survive a reset.
        if (!field.hasDefault)
            continue;
        if (field.type == RecordFieldType::intField)
            record.setIntAt(field.offset, static_cast<std::int32_t>(field.defaultValue));
        else
            record.setFloatAt(field.offset, field.defaultValue);
    }
    std::memcpy(record.data() + ProgramRecord::kProgramNameOffset, kDefaultProgramName,
                sizeof kDefaultProgramName);
}
