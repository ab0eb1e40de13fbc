#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Writes a file whole or not at all. The bytes go to a temporary file beside the target through
// write(2), every partial write and interruption retried; only when all of them are written and the
// temporary is closed without error does it take the target's place, in one rename. A failure at
// any step deletes the temporary, leaves the target byte for byte as it was, and is logged as
// "Cannot write the file (<reason>): <path>".
//
// A target that is a symbolic link is written where the link leads, and the link stays. The new
// file keeps the permission bits of the file it replaces. The temporary is hidden and ends in
// ".tmp": ".<target name>.<8 hex digits>.tmp", the name cut to fit 255 bytes. So a temporary left
// by a process that ended between the write and the rename is taken for nothing by any listing of
// its folder (a control map, a bank file, a marker).
class WholeFileWriter
{
public:
    // The target's path, as bytes.
    explicit WholeFileWriter(std::string path);
    // A write that was not committed is dropped: the temporary goes, the target stays.
    ~WholeFileWriter();

    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // Makes the temporary file. False when it cannot be made.
    bool open();
    // Adds bytes to the file. False once anything has failed.
    bool write(const void* data, std::size_t size);
    // Writes what is buffered into the temporary file. False once anything has failed.
    bool flush();
    // Writes what is left, closes the temporary and renames it over the target. True when the
    // target now holds every byte written.
    bool commit();
    // Drops what was written, without a line in the log: the target stays as it was.
    void abandon();

    // The whole file in one call: open, write and commit.
    static bool writeFile(const std::string& path, std::string_view bytes);

private:
    bool writeOut(const char* data, std::size_t size);
    bool fail(int error);

    std::string path;
    std::string target;
    std::string temporary;
    std::vector<char> buffer;
    int descriptor = -1;
    bool failed = false;
};
