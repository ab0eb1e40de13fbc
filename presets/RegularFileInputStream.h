#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

// Reads a file only when it is a regular file (links followed) of at most a given size, so that no
// entry in a file's place can hold or bloat its reader. The entry is looked at before it is
// opened and opened without waiting: a FIFO's open would wait for a writer and its read for data,
// a device's might never end. One larger than the limit is refused before any of it is read, and
// no more than the limit is read should the file grow meanwhile; one that grew past it is told as
// too large.
class RegularFileInputStream : public juce::InputStream
{
public:
    enum class Check : std::uint8_t
    {
        opened,
        missing,        // no entry at the path, or a link that leads nowhere
        notRegularFile, // a FIFO, a device, a socket or a folder
        tooLarge,
        unreadable      // refused by the system (no permission) or failed while read
    };

    // The path as bytes.
    RegularFileInputStream(const std::string& path, std::uint64_t maxSize);
    ~RegularFileInputStream() override;

    RegularFileInputStream(const RegularFileInputStream&) = delete;
    RegularFileInputStream& operator=(const RegularFileInputStream&) = delete;

    // opened while the file can be read; else why it cannot, also once a read found it grown past
    // the limit or failed.
    Check getCheck() const { return check; }
    bool openedOk() const { return check == Check::opened; }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read(void* destination, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition(juce::int64 newPosition) override;

    // Every byte of the file, read as above; empty unless the answer is opened.
    static Check readWhole(const std::string& path, std::uint64_t maxSize, std::string& bytes);

    // Why a file was not read, for a log line: "not a regular file", "larger than <maxSize> bytes"
    // or "cannot be read"; empty for a file opened or missing.
    static juce::String reasonOf(Check check, std::uint64_t maxSize);

    // A line in the log for a file left unread, "Skipped <what> (<reason>); it is left as it is:
    // <path>"; none for a missing file.
    static void logSkipped(const char* what, const std::string& path, Check check, std::uint64_t maxSize);

private:
    std::uint64_t currentSize() const;

    int descriptor = -1;
    std::uint64_t maxSize;
    std::uint64_t position = 0;
    Check check = Check::missing;
};
