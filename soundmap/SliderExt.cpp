/*
 * Formats the value with std::to_chars, which ignores the locale: 0.5 becomes 0.50.
 */
#include "soundmap/SliderExt.h"

#include <charconv>

juce::String SliderExt::getTextFromValue(double value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof(text), value, std::chars_format::fixed, 2);
    return juce::String(text, (size_t)(result.ptr - text));
}
