#include "tests/fuzz/FuzzSupport.h"

#include "presets/CCPFileIO.h"
#include "presets/CVanthorBank.h"
#include "presets/SysexDumpReader.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{

// Runs one read of the reader over the file, opened afresh.
template <typename Read>
void readDump(const juce::File& file, Read read)
{
    const std::unique_ptr<CCPFileIO> io(CCPFileIO::create(fuzz::settings()));
    if (io->openAbsolute(file.getFullPathName().toRawUTF8(), "rb") != 0)
        fuzz::fail("cannot open the file");
    SysexDumpReader reader(*io);
    read(reader);
    io->close();
}

} // namespace

// A hardware SysEx dump, read both as Van5 program messages and as a VS program dump, every
// program converted into a bank as the importers do (without writing the bank to disk).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const juce::File file = fuzz::scratch().getChildFile("dump.syx");
    fuzz::writeFile(file, data, size);

    std::vector<SysexDumpReader::Van5Message> messages;
    readDump(file, [&messages](SysexDumpReader& reader) { reader.readVan5Messages(messages); });
    CVanthorBank van5(fuzz::settings());
    for (const SysexDumpReader::Van5Message& message : messages)
        if (message.size() == SysexDumpReader::kVan5DataSize)
            van5.addImportedVan5Patch(message[0] / 8 + 1, message[0] % 8 + 1,
                                      SysexDumpReader::decodeVan5Record(message.data() + 1));

    std::vector<SysexDumpReader::VsProgram> programs;
    readDump(file, [&programs](SysexDumpReader& reader) { reader.readVsPrograms(programs); });
    CVanthorBank vs(fuzz::settings());
    for (const SysexDumpReader::VsProgram& program : programs)
        vs.addImportedVsPatch(program.number / 10, program.number % 10, program.record);
    return 0;
}
