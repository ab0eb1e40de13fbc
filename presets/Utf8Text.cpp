/*
 * Checks bytes as UTF-8 and turns them into strings, strictly or leniently. All three functions
 * advance by sequenceLength, so they agree on what is well formed: toString refuses the whole
 * input at the first bad byte, while fromBytes replaces bad bytes and goes on.
 */
#include "presets/Utf8Text.h"

#include <algorithm>
#include <string>

namespace
{

constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// Length of the well-formed sequence that starts at bytes[0], or 0 when none starts there.
// The ranges of the second byte rule out overlong forms, surrogates and values above U+10FFFF.
std::size_t sequenceLength(const unsigned char* bytes, std::size_t available)
{
    const unsigned char lead = bytes[0];
    // A zero byte counts as malformed, so toString refuses text that holds one and fromBytes
    // replaces it.
    if (lead == 0)
        return 0;
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        // E0 80 80 would be an overlong form and ED A0 80 the surrogate U+D800; both fail on their
        // second byte.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return 0;
    // The length is tested first, so a sequence cut off by the end is never read past it.
    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF)
            return 0;
    return length;
}

} // namespace

namespace Utf8Text
{

bool isValid(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size;)
    {
        const std::size_t length = sequenceLength(bytes + i, size - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::optional<juce::String> toString(std::string_view bytes)
{
    if (!isValid(bytes.data(), bytes.size()))
        return std::nullopt;
    return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

juce::String fromBytes(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    if (size >= sizeof(kByteOrderMark) && std::equal(bytes, bytes + sizeof(kByteOrderMark), kByteOrderMark))
        i = sizeof(kByteOrderMark);
    std::string text;
    text.reserve(size);
    while (i < size)
    {
        const std::size_t length = sequenceLength(bytes + i, size - i);
        if (length == 0)
        {
            // Each bad byte gets its own replacement: E2 82 41 becomes two U+FFFD and an "A". A
            // replacement takes three bytes, so the text can outgrow the reserved size.
            text += kReplacement;
            ++i;
            continue;
        }
        text.append(reinterpret_cast<const char*>(bytes + i), length);
        i += length;
    }
    return juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size()));
}

} // namespace Utf8Text
