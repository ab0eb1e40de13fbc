#include "tests/fuzz/FuzzSupport.h"

#include "presets/PresetDatabase.h"

#include <cstdint>

// The library's name files of one bank, sub-bank and preset (three pieces), read by a database
// that builds its tree from the folders and then validates and rescans them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const juce::File save = fuzz::userData().getChildFile("save");
    save.deleteRecursively();
    juce::File(fuzz::settings()->getCacheFilePath()).deleteFile();
    fuzz::Parts parts(data, size);
    fuzz::writeFile(save.getChildFile("P0/NomPreset"), parts.next());
    fuzz::writeFile(save.getChildFile("P0/B0/NomBanque"), parts.next());
    fuzz::writeFile(save.getChildFile("P0/B0/I0/NomInstrument"), parts.rest());
    fuzz::writeFile(save.getChildFile("P0/B0/I0/Parametres"), std::string("CUTOFF_FILTER 1 2 3 4\n"));

    PresetDatabase database(fuzz::settings());
    for (int bank = 0; bank <= database.getNumBanks(); ++bank)
    {
        (void)database.getBankName(bank);
        for (int subBank = 0; subBank < database.getNumSubBanks(bank); ++subBank)
            for (int preset = 0; preset < database.getNumPresets(bank, subBank); ++preset)
                (void)database.getPresetName(bank, subBank, preset);
    }
    database.clearLists();
    return 0;
}
