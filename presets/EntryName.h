#pragma once

#include "presets/ProgramRecord.h"

#include <cstddef>
#include <functional>
#include <string>

// The longest name of a bank, sub-bank or preset: the program record keeps the current entry as
// one text "bank/sub-bank/preset" of at most kPresetPathSize - 1 bytes, and three names of this
// length with their two separators always fit, so the path splits back into the same names.
constexpr std::size_t kMaxEntryNameLength = (ProgramRecord::kPresetPathSize - 1 - 2) / 3;

// The stem of the names given to entries that come without one: Default0, Default1, ...
constexpr const char* kDefaultEntryName = "Default";

// A name fit for the library's name files, made from a text that came from outside (a bank file,
// a host chunk, an editor field, a name file): a single token of the bytes '!'..'z' of at most
// kMaxEntryNameLength bytes. Bytes outside that range, and '/', which separates the levels of a
// stored preset path, become '_'. An empty text stays empty.
std::string makeEntryName(const std::string& text);

// The name an entry takes among siblings: the requested name while no sibling has it, else the
// name followed by 0, 1, 2, ... (cut so that the whole stays within kMaxEntryNameLength); an
// empty name becomes Default0, Default1, ... taken(name) tells whether a sibling has the name.
std::string uniqueEntryName(const std::string& requested, const std::function<bool(const std::string&)>& taken);
