#include "tests/fuzz/FuzzSupport.h"

#include "presets/CBank.h"
#include "presets/CCPFileIO.h"

#include <cstdint>
#include <memory>

// A bank file imported into a fresh bank node, which writes it out as a folder tree; the tree is
// removed again after each input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const juce::File file = fuzz::scratch().getChildFile("import.vanvbank");
    fuzz::writeFile(file, data, size);
    {
        const std::unique_ptr<CCPFileIO> io(CCPFileIO::create(fuzz::settings()));
        if (io->openAbsolute(file.getFullPathName().toRawUTF8(), "rb") != 0)
            fuzz::fail("cannot open the file");
        CBank bank(fuzz::settings());
        bank.importFile(fuzz::settings()->getPresetFolder(), io.get(), 0);
        io->close();
    }
    fuzz::userData().getChildFile("save").deleteRecursively();
    return 0;
}
