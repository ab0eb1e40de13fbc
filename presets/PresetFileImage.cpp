/*
 * Keys are resolved by PresetKeyTable, whose returned byte offset marks the word that applyTo
 * later copies.
 */
#include "presets/PresetFileImage.h"

#include "presets/PresetKeyTable.h"

void PresetFileImage::setValueByName(std::string_view key, float value)
{
    markWritten(PresetKeyTable::setRecordValueByName(values, key, value));
}

void PresetFileImage::setMatrixLineByName(std::string_view key, int value)
{
    markWritten(PresetKeyTable::setMatrixLineByName(values, key, value));
}

void PresetFileImage::markWritten(int offset)
{
    // A refused key answers -1 and marks nothing; offset 8 marks word 2.
    if (offset >= 0)
        written.set((std::size_t)offset / 4);
}

void PresetFileImage::applyTo(ProgramRecord& record) const
{
    // Unmarked words keep the record's own value; float fields also pass through the int
    // accessors.
    for (std::size_t word = 0; word < kWords; ++word)
        if (written.test(word))
            record.setIntAt(word * 4, values.getIntAt(word * 4));
}
