#pragma once

#include <cstdint>
#include <string>

// A number that changes with every change of the library's folders that a process can make: an
// entry made, renamed or removed at any level, and every file of a bank, sub-bank or preset
// written (its name file, its "Parametres"), which is written whole aside and renamed into its
// folder. It is taken from the identities and times of the bank, sub-bank and preset folders
// alone, without reading a file or opening a preset's folder, so that a process can look at the
// library often where no change count tells it of the others' changes.
class LibraryFingerprint
{
public:
    // The fingerprint of the library folder at the absolute path; 0 where it cannot be listed.
    static std::uint64_t take(const std::string& libraryFolder);
};
