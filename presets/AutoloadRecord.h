#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

// The bank files of the autoload folder that the library already has: each file by its name, with
// the size and a digest of the content it had when it was imported. A file that matches its entry
// is not imported again; one that changed is. Kept as a small text file beside the library:
//
//     VanthorV autoload record 1
//     <size> <digest as 16 hex digits> <file name>
//
// one line per file, each ended by '\n'. In the name, '\' and the bytes below 0x20 and 0x7F are
// written as \xNN, so that any name a folder can hold stays on its line.
class AutoloadRecord
{
public:
    struct Fingerprint
    {
        std::uint64_t size = 0;
        std::uint64_t digest = 0;

        bool operator==(const Fingerprint&) const = default;
    };

    // Larger than any record this system writes: such a file is not read.
    static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

    // What fingerprintOf made of a file.
    enum class FileCheck : std::uint8_t
    {
        fingerprinted,
        notRegularFile, // a FIFO, a device or a folder, whose read might never end
        tooLarge,
        unreadable
    };

    // The size and the 64-bit FNV-1a digest of a regular file's bytes (links followed), read in
    // pieces. The file is opened without waiting, so a FIFO is refused rather than waited on, and
    // one larger than maxSize is refused, also when it grows past maxSize while it is read. The
    // fingerprint is left as it was unless the file was fingerprinted.
    static FileCheck fingerprintOf(const juce::File& file, std::uint64_t maxSize, Fingerprint& fingerprint);

    // The record a text holds. A text that does not begin with the record's first line holds no
    // entry; a line that does not read as an entry, or whose name no file can have (empty, with a
    // '/', or not UTF-8), is left out. Of two lines for one name the later counts.
    static AutoloadRecord parse(std::string_view text);
    std::string toText() const;

    // The record kept in the file; empty when there is none or when it cannot be read whole, is
    // not a regular file or is larger than kMaxFileSize (the last two with a line in the log).
    static AutoloadRecord load(const juce::File& file);

    // Writes the record through WholeFileWriter, so that a failed write leaves the previous record
    // whole, and an entry that load does not read is never written over. False when the record
    // could not be written (a line in the log names the file).
    bool save(const juce::File& file) const;

    // The mark a bank imported from a file keeps in its folder: the record of that one file.
    static std::string markOf(const std::string& name, const Fingerprint& fingerprint);

    // The fingerprint recorded for a file name (UTF-8), or null.
    const Fingerprint* find(const std::string& name) const;
    void set(const std::string& name, const Fingerprint& fingerprint);
    std::size_t size() const { return entries.size(); }

    bool operator==(const AutoloadRecord&) const = default;

private:
    std::map<std::string, Fingerprint> entries;
};
