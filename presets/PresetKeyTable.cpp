#include "presets/PresetKeyTable.h"

#include "platform/os/LastingObject.h"
#include "presets/ProgramRecord.h"
#include "presets/ProgramRecordLayout.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace
{

// Tunings, filter settings and the master volume and tune keep every bit of their value.
constexpr std::array<int, 20> kEncodedParameters = {1,  3,  4,  6,  7,  9,  10, 12, 13,  15,
                                                    16, 17, 18, 19, 20, 22, 23, 106, 107, 136};

bool isEncoded(int parameter)
{
    return std::find(kEncodedParameters.begin(), kEncodedParameters.end(), parameter) != kEncodedParameters.end();
}

bool isSelector(int index)
{
    return index >= 206 && index <= 208;
}

// Every key of the record layout by its text; a file is read key by key, so this is looked up
// for every token, by the preset loader threads too.
const RecordField* fieldOfKey(std::string_view key)
{
    using Fields = std::unordered_map<std::string_view, const RecordField*>;
    static const os::LastingObject<const Fields> fields(new Fields([] {
        Fields map;
        for (const RecordField& field : ProgramRecordLayout::fields())
            map.emplace(field.key, &field);
        return map;
    }()));
    const auto found = fields->find(key);
    return found != fields->end() ? found->second : nullptr;
}

} // namespace

int PresetKeyTable::findParameterByName(std::string_view key, int* index)
{
    const RecordField* field = fieldOfKey(key);
    // matrix lines 12 and 13 have a field but no parameter, and are no key of the file
    if (field == nullptr || field->parameter < 0)
    {
        if (index != nullptr)
            *index = -1;
        return kNotAKey;
    }
    if (index != nullptr)
        *index = field->parameter;
    return formOfParameter(field->parameter);
}

int PresetKeyTable::formOfParameter(int index)
{
    const RecordField* field = ProgramRecordLayout::fieldForParameter(index);
    if (field == nullptr || field->parameter < 0)
        return kNotAKey;
    if (field->type == RecordFieldType::intField)
        return kIntForm;
    return isEncoded(index) ? kEncodedForm : kFloatForm;
}

void PresetKeyTable::getParameterKeyAndValue(const ProgramRecord& record, int index, std::string& key,
                                             float& floatValue, int& intValue)
{
    key.clear();
    floatValue = 0.0f;
    intValue = 0;
    const RecordField* field = ProgramRecordLayout::fieldForParameter(index);
    if (field == nullptr)
        return;
    if (field->type == RecordFieldType::intField)
        intValue = record.getIntAt(field->offset);
    else
        floatValue = record.getFloatAt(field->offset);
    if (!isSelector(index))
        key = field->key;
}

int PresetKeyTable::setRecordValueByName(ProgramRecord& record, std::string_view key, float value)
{
    const RecordField* field = fieldOfKey(key);
    if (field == nullptr || field->parameter < 0 || field->type != RecordFieldType::floatField)
        return -1;
    record.setFloatAt(field->offset, value);
    return (int)field->offset;
}

int PresetKeyTable::setMatrixLineByName(ProgramRecord& record, std::string_view key, int value)
{
    const RecordField* field = fieldOfKey(key);
    if (field == nullptr || field->type != RecordFieldType::intField)
        return -1;
    record.setIntAt(field->offset, value);
    return (int)field->offset;
}
