#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes a file whole or not at all, and on the disk before it counts as written. The bytes go to a
// temporary file beside the target through write(2), every partial write and interruption
// retried; only when all of them are written, synced to the disk and the temporary closed without
// error does it take the target's place, in one rename, after which the folder is synced so that
// the rename outlasts a power cut too. A failure at any step before the rename deletes the
// temporary, leaves the target byte for byte as it was, and is logged as
// "Cannot write the file (<reason>): <path>". The rename is the point where the file is written:
// a folder that cannot be synced after it is logged, and the write is answered as done, since
// every reader now finds the new file.
//
// A target that already holds exactly the bytes written is left as it is, unsynced: a close that
// writes back what it read costs no wait on the disk. A target that is not a regular file (a
// FIFO, a device, a folder), or that is larger than the size given, is never written over: such a
// file is one that its reader does not take, and it is left as it is. Nor is a file written larger
// than that size, which its reader would refuse: the write fails. A file the user chose to replace
// takes a limit of its own for the target, so that any file of theirs can be replaced while what
// is written stays within the limit of its reader.
//
// A target that is a symbolic link is written where the link leads, and the link stays. The new
// file keeps the permission bits of the file it replaces. The temporary is hidden and ends in
// ".tmp": ".<target name>.<8 hex digits>.tmp", the name cut to fit 255 bytes. So a temporary left
// by a process that ended between the write and the rename is taken for nothing by any listing of
// its folder (a control map, a bank file, a marker).
class WholeFileWriter
{
public:
    static constexpr std::uint64_t kNoSizeLimit = UINT64_MAX;

    // The target's path, as bytes, and the largest file it may replace or write.
    explicit WholeFileWriter(std::string path, std::uint64_t maxSize = kNoSizeLimit);
    // The same with the largest file it may replace and the largest it may write apart.
    WholeFileWriter(std::string path, std::uint64_t maxReplacedSize, std::uint64_t maxWrittenSize);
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
    // Writes what is left, syncs and closes the temporary: the file is whole on the disk beside
    // its target, and commit then only renames it. Files that take their places together are
    // each finished first, so that their renames follow one another. False once anything has
    // failed.
    bool finish();
    // Finishes the file when that was not done, renames the temporary over the target, then
    // syncs the folder. True when the target now holds every byte written: once renamed, also
    // when the folder's sync failed (logged).
    bool commit();
    // Drops what was written, without a line in the log: the target stays as it was.
    void abandon();
    // True once a write failed because the file would have grown past its size limit.
    bool isOverSizeLimit() const { return overSizeLimit; }

    // The whole file in one call: open, write and commit.
    static bool writeFile(const std::string& path, std::string_view bytes, std::uint64_t maxSize = kNoSizeLimit);

private:
    bool writeOut(const char* data, std::size_t size);
    void compareWithTarget(const char* data, std::size_t size);
    bool targetUnchanged();
    void stopComparing();
    void dropTemporary();
    bool fail(int error);
    bool fail(const std::string& reason);

    std::string path;
    std::uint64_t maxReplacedSize;
    std::uint64_t maxWrittenSize;
    std::uint64_t written = 0;
    std::string target;
    std::string temporary;
    std::vector<char> buffer;
    int descriptor = -1;
    // The target opened for reading while every byte written so far matches its own.
    int compared = -1;
    bool failed = false;
    bool finished = false;
    bool overSizeLimit = false;
};
