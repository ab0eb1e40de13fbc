#include "tests/fuzz/FuzzSupport.h"

#include "presets/CCPFileIO.h"
#include "presets/CVanthorBank.h"
#include "presets/SysexDumpReader.h"

#include <cstdint>
#include <memory>
#include <vector>

// A hardware SysEx dump, read both as Van5 program messages and as a VS program dump, every
// program converted into a bank as the importers do (without writing the bank to disk).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const juce::File file = fuzz::scratch().getChildFile("dump.syx");
    fuzz::writeFile(file, data, size);
    const std::unique_ptr<CCPFileIO> io(CCPFileIO::create(fuzz::settings()));

    std::vector<SysexDumpReader::Van5Message> messages;
    if (io->openAbsolute(file.getFullPathName().toRawUTF8(), "rb") == 0)
    {
        SysexDumpReader(*io).readVan5Messages(messages);
        io->close();
    }
    CVanthorBank van5(fuzz::settings());
    for (const SysexDumpReader::Van5Message& message : messages)
        if (message.size() == SysexDumpReader::kVan5DataSize)
            van5.addImportedVan5Patch(message[0] / 8 + 1, message[0] % 8 + 1,
                                      SysexDumpReader::decodeVan5Record(message.data() + 1));

    std::vector<SysexDumpReader::VsProgram> programs;
    if (io->openAbsolute(file.getFullPathName().toRawUTF8(), "rb") == 0)
    {
        SysexDumpReader(*io).readVsPrograms(programs);
        io->close();
    }
    CVanthorBank vs(fuzz::settings());
    for (const SysexDumpReader::VsProgram& program : programs)
        vs.addImportedVsPatch(program.number / 10, program.number % 10, program.record);
    return 0;
}
