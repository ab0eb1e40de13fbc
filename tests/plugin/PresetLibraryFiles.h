/*
 * Builds preset libraries on disk for tests and reads them back in forms that are easy to compare.
 * PresetLibraryFiles lays out a tree of numbered folders, with a name file at each level and a
 * parameter file per preset, and also passes records through the product's own parameter reader
 * and writer. BankFileBuilder collects a single-file bank in memory as tagged, length-prefixed
 * chunks until writeTo() stores it. chunkTags() walks that same chunk layout independently, so a
 * test can check a file's structure without relying on the code under test.
 */
#pragma once

#include "presets/CCPFileIO.h"
#include "presets/PresetKeyTable.h"
#include "presets/PresetParameterFile.h"
#include "presets/ProductSettings.h"
#include "presets/ProgramRecord.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace plugintest
{

// Folder trees and bank files written straight to disk, the way another installation or an
// older session would have left them.
class PresetLibraryFiles
{
public:
    // Only the path is kept; folders come into being when a file is first written into them.
    explicit PresetLibraryFiles(const juce::File& userData) : save(userData.getChildFile("save")) {}

    juce::File bankFolder(int bank) const { return save.getChildFile("P" + juce::String(bank)); }
    juce::File subBankFolder(int bank, int subBank) const
    {
        return bankFolder(bank).getChildFile("B" + juce::String(subBank));
    }
    // Bank 0, sub-bank 1, preset 2 gives save/P0/B1/I2.
    juce::File presetFolder(int bank, int subBank, int preset) const
    {
        return subBankFolder(bank, subBank).getChildFile("I" + juce::String(preset));
    }

    void writeBank(int bank, const std::string& name) const
    {
        writeFile(bankFolder(bank).getChildFile("NomPreset"), name);
    }
    void writeSubBank(int bank, int subBank, const std::string& name) const
    {
        writeFile(subBankFolder(bank, subBank).getChildFile("NomBanque"), name);
    }
    void writePreset(int bank, int subBank, int preset, const std::string& name, const std::string& parameters) const
    {
        writeFile(presetFolder(bank, subBank, preset).getChildFile("NomInstrument"), name);
        writeFile(presetFolder(bank, subBank, preset).getChildFile("Parametres"), parameters);
    }

    static void writeFile(const juce::File& file, const std::string& text)
    {
        file.getParentDirectory().createDirectory();
        // Written as UTF-8 without a byte-order mark, with line ends turned into a plain "\n" in
        // place of JUCE's default "\r\n". The text ends at its first zero byte because it is
        // passed as a C string.
        file.replaceWithText(juce::String::fromUTF8(text.c_str()), false, false, "\n");
    }

    static std::string readFile(const juce::File& file) { return file.loadFileAsString().toStdString(); }
    // Returns the content undecoded, zero bytes included, for comparisons where the text
    // conversion in readFile() could hide a difference.
    static std::string readBytes(const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData(bytes);
        return std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
    }

    // The lines a "Parametres" file holds for one parameter index of the record.
    static std::string linesOf(const ProgramRecord& record, int index)
    {
        std::string key;
        float floatValue = 0.0f;
        int intValue = 0;
        // Called only for the key; the two values are required outputs that go unused.
        PresetKeyTable::getParameterKeyAndValue(record, index, key, floatValue, intValue);
        std::istringstream all(fullText(record));
        std::string line;
        std::string lines;
        while (std::getline(all, line))
            if (line.rfind(key + " ", 0) == 0)
                lines += line + "\n";
        return lines;
    }

    // The whole "Parametres" text of a record, as a save writes it.
    static std::string fullText(const ProgramRecord& record)
    {
        const juce::File file = juce::File::createTempFile("parametres");
        ProductSettings settings("Vanthor-V2", "VANTHORV");
        std::unique_ptr<CCPFileIO> io(CCPFileIO::create(&settings));
        io->openAbsolute(file.getFullPathName().toRawUTF8(), "wb");
        PresetParameterFile::write(*io, "B", "S", "P", nullptr, record);
        std::string text = readFile(file);
        file.deleteFile();
        return text;
    }

    // A record read from a "Parametres" file into a new program (the bytes it does not reset are 0).
    static ProgramRecord readRecord(const juce::File& file)
    {
        ProgramRecord record {};
        resetProgramRecord(record);
        ProductSettings settings("Vanthor-V2", "VANTHORV");
        std::unique_ptr<CCPFileIO> io(CCPFileIO::create(&settings));
        // openAbsolute() answers 0 on success. If the file cannot be opened, the caller gets the
        // freshly reset record and no error.
        if (io->openAbsolute(file.getFullPathName().toRawUTF8(), "rt") == 0)
            PresetParameterFile::read(*io, record, nullptr);
        return record;
    }

    // Tokens of a text (runs of '!'..'z').
    static std::vector<std::string> tokens(const std::string& text)
    {
        std::vector<std::string> result;
        std::string token;
        for (char c : text)
        {
            // Spaces, line ends, control characters, bytes above 0x7F and the characters from '{'
            // to '~' all act as separators.
            if (c >= '!' && c <= 'z')
                token += c;
            else if (!token.empty())
                result.push_back(std::exchange(token, {}));
        }
        // A text that ends without a separator still has its last token pending here.
        if (!token.empty())
            result.push_back(token);
        return result;
    }

private:
    juce::File save;
};

// A bank file assembled chunk by chunk.
class BankFileBuilder
{
public:
    // Appends four tag characters, a two-byte length with the high byte first, then the payload. A
    // payload of 300 bytes is stored with length bytes 1 and 44. The tag must have at least four
    // characters, since a shorter one is not padded, and the payload at most 65535 bytes to fit
    // the length.
    void add(const std::string& tag, const std::string& payload)
    {
        bytes += tag.substr(0, 4);
        bytes += (char)((payload.size() >> 8) & 0xFF);
        bytes += (char)(payload.size() & 0xFF);
        bytes += payload;
    }

    // One sub-bank "Sub" with one preset "Tone" holding the entries (key, value).
    static BankFileBuilder simpleBank(const std::string& bankName,
                                      const std::vector<std::pair<std::string, std::string>>& entries = {
                                          {"VOLUME", "5.000000e-01"}})
    {
        BankFileBuilder file;
        file.add("VANT", "0000");
        file.add("BANK", bankName);
        file.add("NBSB", "01");
        file.add("SBNK", "Sub");
        file.add("NBPR", "01");
        file.add("PRST", "Tone");
        // The count is padded to two digits, so 1 entry gives "01" and 12 entries give "12".
        file.add("NBPA", (entries.size() < 10 ? "0" : "") + std::to_string(entries.size()));
        for (const auto& [key, value] : entries)
        {
            // Each entry becomes two chunks, the key directly followed by its value.
            file.add("PARA", key);
            file.add("PARV", value);
        }
        return file;
    }

    void writeTo(const juce::File& file) const
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData(bytes.data(), bytes.size());
    }

    // Public, so a test can inspect or alter the assembled bytes before writing them.
    std::string bytes;
};

// The tags of a bank file, read without the product's chunk reader.
inline std::vector<std::string> chunkTags(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    const auto* bytes = static_cast<const unsigned char*>(data.getData());
    std::vector<std::string> tags;
    std::size_t at = 0;
    // Six bytes are a chunk's tag and length, the least needed to read on. A chunk "VANT" with a
    // payload of 4 bytes takes 10, so the next one starts at 10.
    while (at + 6 <= data.getSize())
    {
        tags.emplace_back(reinterpret_cast<const char*>(bytes + at), 4);
        const std::size_t length = (std::size_t)bytes[at + 4] * 256 + bytes[at + 5];
        at += 6 + length;
    }
    // The walk must end exactly at the file's end. A payload cut short puts the position past it,
    // and one to five stray bytes leave it before; either way the result is empty instead of a
    // partial list.
    return at == data.getSize() ? tags : std::vector<std::string> {};
}

} // namespace plugintest
