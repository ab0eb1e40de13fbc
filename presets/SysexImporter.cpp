/*
 * Imports a dump in three stages: read and check the messages, gather the programs in a bank in
 * memory, then name that bank, write it to disk and hand it to the library. Both import functions
 * share the last stage, addToLibrary, the only one that takes the library's lock. Since nothing is
 * written before it, a dump refused earlier leaves no folder behind. Refusals go through refuse,
 * which warns the user and gives the -1 to return.
 */
#include "presets/SysexImporter.h"

#include "platform/os/CriticalSection.h"
#include "presets/CVanthorBank.h"
#include "presets/EntryName.h"
#include "presets/FileDialogs.h"
#include "presets/PresetDatabase.h"
#include "presets/ProductSettings.h"
#include "presets/SysexDumpReader.h"

#include <cstdio>
#include <vector>

namespace
{

constexpr int kVan5ProgramsPerSubBank = 8;
constexpr int kVsProgramsPerSubBank = 10;
constexpr const char* kImportFailedTitle = "Import failed";
constexpr const char* kLibraryBusyMessage =
    "The dump was not imported: another instance is writing to the preset library at the same time. "
    "Please try again in a moment.";
constexpr const char* kNoVan5DumpMessage = "The file holds no complete Van 5 program dump, so nothing was imported.";
constexpr const char* kNoVsDumpMessage = "The file holds no complete Van VS program dump, so nothing was imported.";
constexpr const char* kWriteFailedMessage =
    "The dump could not be written to the preset library, so nothing was imported. Check that the disk has "
    "room and that the preset folder can be written to.";

int refuse(const char* message)
{
    FileDialogs::get().showWarning(kImportFailedTitle, message);
    return -1;
}

// Works on single bytes, so a UTF-8 character of two bytes becomes two underscores. The dot is
// allowed, so "My Dump.syx" becomes "My_Dump.syx", extension included.
bool isAllowedInBankName(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '(' || c == ')'
           || c == '+' || c == '-' || c == '.' || c == '_' || c == '&';
}

} // namespace

std::string SysexImporter::bankNameFromFileName(const char* fileName)
{
    std::string name;
    if (fileName == nullptr)
        return name;
    for (std::size_t i = 0; i < kMaxBankNameLength && fileName[i] != '\0'; ++i)
    {
        const auto c = static_cast<unsigned char>(fileName[i]);
        name.push_back(isAllowedInBankName(c) ? static_cast<char>(c) : '_');
    }
    return name;
}

int SysexImporter::decodeSysexProgram(CVanthorBank& bank, const std::uint8_t* data, int count)
{
    // An empty message may come with a null pointer; it is then skipped without a line on standard
    // output.
    if (data == nullptr)
        return -1;
    if (count != SysexDumpReader::kVan5DataSize)
    {
        // the message counts its end byte in
        std::printf("Bad data size for import (%d should be %d) \n", count, SysexDumpReader::kVan5DataSize + 1);
        std::fflush(stdout);
        return -1;
    }
    // Sub-bank and place count from 1 here: program 13 goes to sub-bank 2, place 6.
    const int program = data[0];
    bank.addImportedVan5Patch(program / kVan5ProgramsPerSubBank + 1, program % kVan5ProgramsPerSubBank + 1,
                              SysexDumpReader::decodeVan5Record(data + 1));
    return 0;
}

int SysexImporter::importVan5Sysex(CCPFileIO* io, const char* fileName)
{
    // A null io returns -1 without a warning to the user.
    if (io == nullptr)
        return -1;
    std::vector<SysexDumpReader::Van5Message> messages;
    if (SysexDumpReader(*io).readVan5Messages(messages) != 0 || messages.empty())
        return refuse(kNoVan5DumpMessage);

    CVanthorBank bank(settings_);
    int filed = 0;
    // A message of the wrong size is skipped and the others are still filed; only when none fits
    // is the file refused.
    for (const SysexDumpReader::Van5Message& message : messages)
        if (decodeSysexProgram(bank, message.data(), static_cast<int>(message.size())) == 0)
            ++filed;
    // a file without one program of the right size is no dump: it adds no empty bank
    if (filed == 0)
        return refuse(kNoVan5DumpMessage);
    return addToLibrary(bank, bankNameFromFileName(fileName));
}

int SysexImporter::importVsSysex(CCPFileIO* io, const char* fileName)
{
    if (io == nullptr)
        return -1;
    std::vector<SysexDumpReader::VsProgram> programs;
    if (SysexDumpReader(*io).readVsPrograms(programs) != 0)
        return refuse(kNoVsDumpMessage);

    CVanthorBank bank(settings_);
    // Unlike the Van5 patches, these count from 0: program 47 goes to sub-bank 4, place 7.
    for (const SysexDumpReader::VsProgram& program : programs)
        bank.addImportedVsPatch(program.number / kVsProgramsPerSubBank, program.number % kVsProgramsPerSubBank,
                                program.record);
    return addToLibrary(bank, bankNameFromFileName(fileName));
}

// Every failure inside the hold falls through to the one refuse at the end, and busy, set while
// the hold exists, picks the message.
int SysexImporter::addToLibrary(CVanthorBank& bank, const std::string& fileName)
{
    bool busy = false;
    {
        // The folder number is chosen and taken under one hold of the library.
        PresetDatabase::Hold hold(database_);
        busy = !hold.isHeld();
        if (!busy)
        {
            hold.catchUp();
            const std::string name = fileName.empty() ? std::string(kDefaultEntryName) : fileName;
            std::string candidate = name;
            // With "Dump" and "Dump.1" taken, the bank becomes "Dump.2". The suffix comes after
            // the cut to kMaxBankNameLength, so the final name may be longer than that.
            for (int counter = 1; database_.findBank(candidate) != -1; ++counter)
                candidate = name + "." + std::to_string(counter);
            bank.setName(candidate);

            // The new folder is one past every bank folder on disk; a bank folder that another
            // process made there meanwhile is stepped past, never written into.
            if (bank.writeToFolderTree(settings_->getPresetFolder(), database_.freeBankFolder()) == 0
                && database_.addImportedBank(bank.releaseToLibraryBank()) == 0)
                return 0;
        }
    }
    // Told outside the library's lock.
    return refuse(busy ? kLibraryBusyMessage : kWriteFailedMessage);
}
