#pragma once

#include <cstddef>
#include <string>

constexpr std::size_t kMaxEntryNameLength = 127;

// A name fit for the library's name files, made from a text that came from outside (a bank file,
// a host chunk, an editor field): a single token of the bytes '!'..'z' of at most
// kMaxEntryNameLength bytes. Bytes outside that range, and '/', which separates the levels of a
// stored preset path, become '_'. An empty text stays empty.
std::string makeEntryName(const std::string& text);
