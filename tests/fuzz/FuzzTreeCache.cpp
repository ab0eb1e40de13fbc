#include "tests/fuzz/FuzzSupport.h"

#include "presets/CBank.h"
#include "presets/CSubBank.h"
#include "presets/PresetDatabase.h"

#include <cstdint>

// The library's tree cache, read by a database as it is made; every name of the tree it built is
// then read back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::writeFile(juce::File(fuzz::settings()->getCacheFilePath()), data, size);
    PresetDatabase database(fuzz::settings());
    for (int bank = 0; bank <= database.getNumBanks(); ++bank)
    {
        (void)database.getBankName(bank);
        for (int subBank = 0; subBank < database.getNumSubBanks(bank); ++subBank)
        {
            (void)database.getSubBankName(bank, subBank);
            for (int preset = 0; preset < database.getNumPresets(bank, subBank); ++preset)
                (void)database.getPresetName(bank, subBank, preset);
        }
    }
    database.clearLists();
    return 0;
}
