#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The mark an entry of the library (a bank, a sub-bank or a preset) is born with: a random number
// made once, when the entry is made, and kept in its folder in the file "EntryMark" for the
// entry's life; a rename or a save leaves it as it is. An entry made later in the same folder
// under the same names has a mark of its own, as a reused inode has a generation of its own, so
// neither a key of this process (EntryKey) nor a host project (EntryLocator) takes it for the
// entry that was there before.
//
// Entries made by older builds have no mark (kNone). A walk of the library under its hold gives
// each of them one (adopt), which tells that the entry was there before it had a mark: whatever
// knew the entry without a mark still knows it by the adopted one (continues), and whatever knows
// it from then on knows it by that mark, which an entry an older build makes in its place lacks.
class EntryMark
{
public:
    static constexpr std::uint64_t kNone = 0;
    // The low bits of a mark that a host project carries (EntryLocator); never all zero.
    static constexpr int kCarriedBits = 30;
    static constexpr std::uint64_t kCarriedMask = (std::uint64_t {1} << kCarriedBits) - 1;

    // A mark for an entry made now, and one for an entry found without a mark.
    static std::uint64_t make();
    static std::uint64_t makeAdopted();
    static bool isAdopted(std::uint64_t mark);

    // Whether an entry whose folder now holds the mark now is still the entry known with the mark
    // before: the same mark, or, for an entry known without one, a mark adopted since.
    static bool continues(std::uint64_t before, std::uint64_t now);

    // The file's bytes: 16 lowercase hexadecimal digits. parse answers kNone for any other bytes.
    static std::string text(std::uint64_t mark);
    static std::uint64_t parse(std::string_view bytes);

    // The mark in the entry's folder (a path relative to the user data folder); kNone where the
    // folder holds none, or no file that reads as one.
    static std::uint64_t read(const std::string& folder);

    // Gives each folder an adopted mark, written as one change: every file is written under a
    // hidden name (".EntryMark.<process>.<n>.tmp") and synced (in one wait where the file system
    // honours that), then each takes its place with a rename that never replaces what is at the
    // mark's name, and the folders are synced. Answers the mark each folder holds afterwards; kNone
    // where none could be written. The hidden mark files in those folders that a process which
    // ended in the middle of an adoption left behind are removed; a folder holding one of another
    // process that runs is left without a mark, to that process or a later adoption. One line of
    // the log tells what the adoption gave, could not give and removed, however many folders it met.
    // Only under the library's hold, which keeps a process to one adoption at a time.
    static std::vector<std::uint64_t> adopt(const std::vector<std::string>& folders);
};
