/*
 * Writes the input out as a cache file, loads it into a fresh map and aborts the run at the first
 * record that breaks a check.
 */
#include "tests/fuzz/FuzzSupport.h"

#include "soundmap/PresetMapData.h"

#include <cstdint>
#include <cstring>

// The sound map's "presetCache.dat": every record it yields lies on the map with terminated names.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::writeFile(fuzz::userData().getChildFile("save/presetCache.dat"), data, size);
    PresetMapData map;
    map.readCache("save/presetCache.dat", fuzz::settings());
    for (const PresetMapRecord& record : map.getRecords())
    {
        // The range test is negated as a whole so that a NaN coordinate, which fails every
        // comparison, is caught too.
        if (!(record.x >= 0.0f && record.x <= 1023.0f && record.y >= 0.0f && record.y <= 1023.0f))
            fuzz::fail("a record off the map");
        // strnlen stops at the array's end and returns its full size when it holds no zero byte.
        if (strnlen(record.name, sizeof(record.name)) == sizeof(record.name)
            || strnlen(record.bank, sizeof(record.bank)) == sizeof(record.bank))
            fuzz::fail("a name without terminator");
    }
    return 0;
}
