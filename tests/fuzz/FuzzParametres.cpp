#include "tests/fuzz/FuzzSupport.h"

#include "plugin/VanthorV.h"
#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/PresetParameterFile.h"
#include "presets/ProgramRecord.h"

#include <cstdint>
#include <memory>

// A preset's "Parametres" text file: read over the defaults, then made the current program of
// the instance, which must play it cleanly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const juce::File file = fuzz::scratch().getChildFile("Parametres");
    fuzz::writeFile(file, data, size);
    ProgramRecord record;
    resetProgramRecord(record);
    CPreset preset;
    {
        const std::unique_ptr<CCPFileIO> io(CCPFileIO::create(fuzz::settings()));
        if (io->openAbsolute(file.getFullPathName().toRawUTF8(), "rt") != 0)
            fuzz::fail("cannot open the file");
        PresetParameterFile::read(*io, record, &preset);
        io->close();
    }
    fuzz::restartInstance();
    auto* plugin = static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(fuzz::host().getEffect()));
    plugin->setCurrentPresetData(&record);
    fuzz::playChordAndCheck();
    return 0;
}
