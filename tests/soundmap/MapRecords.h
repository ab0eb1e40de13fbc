#pragma once

#include "soundmap/PresetMapRecord.h"

#include <string_view>

// A map record for a test: id, instrument type, position, and name and bank.
inline PresetMapRecord mapRecord(int id, int type, float x, float y, std::string_view name = {},
                                 std::string_view bank = {})
{
    PresetMapRecord record;
    record.id = id;
    record.type = type;
    record.x = x;
    record.y = y;
    record.setName(name);
    record.setBank(bank);
    return record;
}
