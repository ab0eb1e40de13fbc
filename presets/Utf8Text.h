#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>
#include <string_view>

// Text read from files, and names of files, that anyone may have written. JUCE walks UTF-8 on the
// promise that every sequence is whole, so a file that ends inside one (or holds a byte that
// starts none) would lead it past the end of the text, and a name with such bytes past the end of
// the buffer it copies the name into. Such bytes are checked for before any of them becomes a
// juce::String or reaches a parser.
namespace Utf8Text
{

// True when the bytes are well-formed UTF-8 without NUL: every sequence complete, shortest form,
// no surrogate, nothing above U+10FFFF.
bool isValid(const void* data, std::size_t size);

// The bytes as text when they are well-formed UTF-8 without NUL (a byte-order mark stays U+FEFF);
// nothing when they are not. For names, which are either taken whole or not at all.
std::optional<juce::String> toString(std::string_view bytes);

// The bytes as text; every byte that does not belong to a well-formed sequence, and every NUL,
// becomes U+FFFD. A leading byte-order mark is dropped.
juce::String fromBytes(const void* data, std::size_t size);

} // namespace Utf8Text
