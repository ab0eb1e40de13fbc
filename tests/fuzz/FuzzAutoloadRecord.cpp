#include "tests/fuzz/FuzzSupport.h"

#include "presets/AutoloadRecord.h"

#include <cstdint>
#include <string_view>

// The record of the bank files imported from the autoload folder, as a start reads it from the
// user data folder; what it keeps of any input must write and read back the same.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const AutoloadRecord record =
        AutoloadRecord::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (AutoloadRecord::parse(record.toText()) != record)
        fuzz::fail("a record did not read back as written");
    return 0;
}
