#pragma once

#include <string>

class CCPFileIO;
class CPreset;
class ProgramRecord;

// The "Parametres" text file of a preset: three header lines with the bank, sub-bank and preset
// names, one "@ATTR key=value" line per attribute, then one value per parameter 0..204 under its
// key (see PresetKeyTable for the three value forms).
class PresetParameterFile
{
public:
    // Tokens are read into buffers of this size; a longer token keeps its first 255 bytes.
    static constexpr int kTokenSize = 256;

    // Writes the whole file from the record into a file opened for writing, then closes it.
    // The preset, when given, supplies the attributes. Returns 0, or the first failure of a
    // write or of the close (a file that could not be written in full is never reported saved).
    static int write(CCPFileIO& file, const std::string& bankName, const std::string& subBankName,
                     const std::string& presetName, const CPreset* preset, const ProgramRecord& record);

    // Reads a file opened for reading into the record, then closes it. Keys absent from the file
    // keep the record's values; reading stops quietly at the end of the file or at the first value
    // that cannot be read, keeping what was stored so far. Attributes go to the preset, when given.
    static void read(CCPFileIO& file, ProgramRecord& record, CPreset* preset);
};
