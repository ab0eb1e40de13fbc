#include "presets/SoundMapSupportImpl.h"

void SoundMapSupportImpl::addParameterRange(int firstIndex, int lastIndex, int32_t flags)
{
    if (rangeCount < kMaxRanges)
        ranges[rangeCount++] = {(int16_t)firstIndex, (int16_t)lastIndex, flags};
}

bool SoundMapSupportImpl::getParameterRange(int range, int& firstIndex, int& lastIndex, int& flags) const
{
    if (range < 0 || range >= rangeCount)
        return false;
    firstIndex = ranges[range].first;
    lastIndex = ranges[range].last;
    flags = ranges[range].flags;
    return true;
}
