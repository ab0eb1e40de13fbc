#include "tests/fuzz/FuzzSupport.h"

#include "presets/ProgramRecord.h"

#include <cstdint>
#include <string>

// The host's state chunk and the 'VelX' exchange: the first byte picks the road (odd: the
// exchange, which always takes one whole record), the rest is what the host hands over.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    vsthost::HostedPlugin& host = fuzz::host();
    fuzz::restartInstance();
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) != 0)
    {
        bytes.resize(ProgramRecord::kSize, '\0');
        host.dispatch(vst::effVendorSpecific, vst::fourCC('V', 'e', 'l', 'X'), 0, bytes.data(), 2.0f);
    }
    else
    {
        host.dispatch(vst::effSetChunk, 0, (intptr_t)bytes.size(), bytes.data());
    }
    fuzz::playChordAndCheck();
    return 0;
}
