#pragma once

#include <string>
#include <string_view>

class ProgramRecord;

// The keys of a "Parametres" file and the form each value takes: a float written as "%e", a
// matrix-line int, or a float encoded into four integers so it comes back bit for bit. The
// record fields the keys address come from ProgramRecordLayout.
class PresetKeyTable
{
public:
    static constexpr int kNotAKey = 0;
    static constexpr int kFloatForm = -1;
    static constexpr int kIntForm = -2;
    static constexpr int kEncodedForm = -3;

    // The form of a key (exact, case-sensitive), kNotAKey for any other text; index receives the
    // key's parameter index, -1 for a text that is no key.
    static int findParameterByName(std::string_view key, int* index);

    // The form in which a parameter index is written; kNotAKey for an index without a key.
    static int formOfParameter(int index);

    // The key and field of a parameter index: 0..204 and 216 give their key and value (floats in
    // floatValue, matrix lines in intValue); 206..208 give no key and their selector; any other
    // index gives no key and zeros.
    static void getParameterKeyAndValue(const ProgramRecord& record, int index, std::string& key, float& floatValue,
                                        int& intValue);

    // Stores a value into the field of a float or encoded key and returns the field's offset; any
    // other text changes nothing and gives -1.
    static int setRecordValueByName(ProgramRecord& record, std::string_view key, float value);

    // Stores a matrix line for MATRIX_LINE_1 .. MATRIX_LINE_13 and returns the field's offset; any
    // other text changes nothing and gives -1.
    static int setMatrixLineByName(ProgramRecord& record, std::string_view key, int value);
};
