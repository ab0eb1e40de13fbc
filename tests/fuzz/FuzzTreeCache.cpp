#include "tests/fuzz/FuzzSupport.h"

#include "presets/CCPFileIO.h"
#include "presets/PresetDatabase.h"

#include <cstdint>
#include <memory>

// The library's tree cache, read into the run's database; every name of the tree it built is
// read back, and the tree is emptied again for the next input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static PresetDatabase* database = new PresetDatabase(fuzz::settings());
    const juce::File file = fuzz::scratch().getChildFile("ambt.dat");
    fuzz::writeFile(file, data, size);
    {
        const std::unique_ptr<CCPFileIO> io(CCPFileIO::create(fuzz::settings()));
        if (io->openAbsolute(file.getFullPathName().toRawUTF8(), "rb") != 0)
            fuzz::fail("cannot open the file");
        database->readCache(io.get());
        io->close();
    }
    for (int bank = 0; bank < database->getNumBanks(); ++bank)
    {
        (void)database->getBankName(bank);
        for (int subBank = 0; subBank < database->getNumSubBanks(bank); ++subBank)
        {
            (void)database->getSubBankName(bank, subBank);
            for (int preset = 0; preset < database->getNumPresets(bank, subBank); ++preset)
                (void)database->getPresetName(bank, subBank, preset);
        }
    }
    database->clearLists();
    return 0;
}
