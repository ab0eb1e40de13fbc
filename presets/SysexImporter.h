#pragma once

#include <cstdint>
#include <string>

class CCPFileIO;
class CVanthorBank;
class PresetDatabase;
class ProductSettings;

// Turns the program dumps of the two hardware instruments into a new user bank of the library,
// named after the dump file. Every program of a Van5 file, or of the first VS message of a file,
// becomes a preset; the bank reaches the library only when the whole file has been read.
class SysexImporter
{
public:
    static constexpr std::size_t kMaxBankNameLength = 32;

    SysexImporter(PresetDatabase& database, ProductSettings* settings) : database_(database), settings_(settings) {}

    // io is open for reading on the chosen file; fileName is the name the chooser gave. 0 when a
    // bank was added, -1 otherwise: nothing is added, no folder is written, and the user is told
    // why (the file holds no complete dump, or the bank could not be written).
    int importVan5Sysex(CCPFileIO* io, const char* fileName);
    int importVsSysex(CCPFileIO* io, const char* fileName);

    // Checks one Van5 program message (its data bytes after F0 01 01) and files it into the bank.
    // A message of the wrong size is reported on standard output and skipped (-1); 0 when filed.
    int decodeSysexProgram(CVanthorBank& bank, const std::uint8_t* data, int count);

    // The file name cut to 32 characters, every character other than letters, digits and
    // ( ) + - . _ & replaced by '_'.
    static std::string bankNameFromFileName(const char* fileName);

private:
    // Names the bank uniquely ("<name>", "<name>.1", ...; "Default" for an empty file name),
    // writes it as a new bank folder and hands it to the library. -1 when the folder cannot be
    // written or already holds a bank; nothing is added.
    int addToLibrary(CVanthorBank& bank, const std::string& fileName);

    PresetDatabase& database_;
    ProductSettings* settings_;
};
