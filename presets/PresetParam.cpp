/*
 * Holds a preset parameter's key and value texts, and turns down a null or overlong text so that
 * the one held before stays.
 */
#include "presets/PresetParam.h"

#include <cstring>

namespace
{

bool fits(const char* text)
{
    // Looking one byte past the limit tells 255 characters, which pass, from 256, which do not.
    return text != nullptr && strnlen(text, PresetParam::kMaxLength + 1) <= PresetParam::kMaxLength;
}

} // namespace

PresetParam::PresetParam(const char* key, const char* value)
{
    if (fits(key) && fits(value))
    {
        key_ = key;
        value_ = value;
    }
}

int PresetParam::setKey(const char* text)
{
    if (!fits(text))
        return -1;
    key_ = text;
    return 0;
}

int PresetParam::setValue(const char* text)
{
    if (!fits(text))
        return -1;
    value_ = text;
    return 0;
}
