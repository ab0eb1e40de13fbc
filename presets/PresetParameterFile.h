#pragma once

#include <string>

class CCPFileIO;
class CPreset;
class PresetFileImage;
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
    // write or of the close (a file that could not be written in full is never reported saved,
    // and is dropped, so that the file it was to replace stays as it was).
    static int write(CCPFileIO& file, const std::string& bankName, const std::string& subBankName,
                     const std::string& presetName, const CPreset* preset, const ProgramRecord& record);

    // Appends the record's values to the preset's entries as the lines write makes them, so that
    // textOfEntries gives the values of write's file without its header lines.
    static void addEntries(const ProgramRecord& record, CPreset& preset);

    // Reads a file opened for reading into the record, then closes it. Keys absent from the file
    // keep the record's values; reading stops quietly at the end of the file or at the first value
    // that cannot be read, keeping what was stored so far; an "@ATTR" line of the header whose
    // attribute has no '=' ends it too. Attributes go to the preset, when given; the values read
    // are the same without one.
    static void read(CCPFileIO& file, ProgramRecord& record, CPreset* preset);

    // Reads a file opened for reading as read does, into an image that can be laid over a
    // record later, then closes the file.
    static void read(CCPFileIO& file, PresetFileImage& image, CPreset* preset);

    // Reads a file opened for reading exactly as read does and appends what reading stores to the
    // preset's entries, the way a bank file carries them, then closes the file: "@ATTR" with
    // "key=value" per attribute, and per value its key with a text that reads back as the same
    // value (an encoded value as four entries of its key). Whatever reading ignores leaves no entry.
    static void readEntries(CCPFileIO& file, CPreset& preset);

    // The text of a "Parametres" file made from the entries of a bank file, one "key value" line
    // per entry, such that reading it stores what the entries carry: the first token of each value
    // (a line never holds more than its key and one value), an encoded value only as its four
    // entries together, an attribute only with its '='. An entry whose key reading would not store
    // (no key of the table, no value, part of an incomplete encoded value) leaves no line, so no
    // entry can shift the lines after it.
    static std::string textOfEntries(const CPreset& preset);
};
