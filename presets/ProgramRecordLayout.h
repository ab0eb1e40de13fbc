#pragma once

#include "presets/RecordField.h"

#include <span>
#include <string_view>

// The field table of the program record: every 4-byte field with its offset, parameter index,
// "Parametres" key and default, ordered by offset. It is the one place these facts are written.
class ProgramRecordLayout
{
public:
    static constexpr int kNumParameters = 223;

    // All fields, ordered by offset: the 206 words of the parameter block, then the three
    // selectors, the MIDI channel and the synth mode.
    static std::span<const RecordField> fields();

    // The field of a parameter index; nullptr when the index has none.
    static const RecordField* fieldForParameter(int index);

    // The field of a "Parametres" key (exact, case-sensitive); nullptr when the text is no key.
    static const RecordField* findKey(std::string_view key);
};
