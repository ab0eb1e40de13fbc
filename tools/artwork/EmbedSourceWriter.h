#pragma once

#include <string>
#include <vector>

// Writes the C++ source that places the PNG files in the library's read-only data with the
// assembler's .incbin, followed by a directory of (id, offset, size) entries in id order. Each
// file's checksum stands in the source, so a compiler cache sees every change of a picture.
class EmbedSourceWriter
{
public:
    struct Entry
    {
        int id;
        std::string path;
        const std::vector<unsigned char>* bytes;
    };

    static std::string source(const std::vector<Entry>& entries);
};
