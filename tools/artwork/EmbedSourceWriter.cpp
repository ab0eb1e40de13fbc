/*
 * Turns a list of PNG entries into the text of one C++ source, whose asm statement holds the
 * pictures, their directory and a count. The entries are walked twice in the same order: first as
 * .incbin blobs between local labels, then as directory records computed from those labels.
 * Nothing is sorted here, so the caller must supply id order.
 */
#include "tools/artwork/EmbedSourceWriter.h"

#include <cstdint>
#include <iomanip>
#include <sstream>

namespace
{

std::uint64_t fnv1a(const std::vector<unsigned char>& bytes)
{
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (auto b : bytes)
        h = (h ^ b) * 0x100000001b3ull;
    return h;
}

std::string quoted(const std::string& path)
{
    std::string out = "\"";
    for (char c : path)
    {
        // The asm text is a raw string, so these escapes reach the assembler unchanged.
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::string EmbedSourceWriter::source(const std::vector<Entry>& entries)
{
    std::ostringstream s;
    s << "// Written by the artwork generator: the editor's pictures as PNG in the library's read-only data.\n"
         "asm(R\"asm(\n"
         "    .section .rodata.vanthor_bitmaps,\"a\",@progbits\n"
         "    .balign 16\n"
         "    .globl vanthor_bitmap_data\n"
         "    .hidden vanthor_bitmap_data\n"
         "vanthor_bitmap_data:\n";
    for (const auto& e : entries)
    {
        // The assembler reads the file at path, while checksum and size come from bytes, so both
        // must hold the same content.
        s << ".Lpng_" << e.id << ":\n"
          << "    .incbin " << quoted(e.path) << "  # fnv1a " << std::hex << std::setw(16) << std::setfill('0')
          << fnv1a(*e.bytes) << std::dec << ", " << e.bytes->size() << " bytes\n"
          << ".Lpng_" << e.id << "_end:\n";
    }
    s << "    .balign 8\n"
         "    .globl vanthor_bitmap_directory\n"
         "    .hidden vanthor_bitmap_directory\n"
         "vanthor_bitmap_directory:\n";
    // A record takes 24 bytes: the 0 after the 4-byte id keeps both quads on 8-byte boundaries.
    for (const auto& e : entries)
        s << "    .long " << e.id << ", 0\n"
          << "    .quad .Lpng_" << e.id << " - vanthor_bitmap_data, .Lpng_" << e.id << "_end - .Lpng_" << e.id << "\n";
    s << "    .balign 4\n"
         "    .globl vanthor_bitmap_count\n"
         "    .hidden vanthor_bitmap_count\n"
         "vanthor_bitmap_count:\n"
         "    .long "
      << entries.size()
      << "\n"
         "    .previous\n"
         ")asm\");\n";
    return s.str();
}
