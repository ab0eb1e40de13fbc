#pragma once

#include "presets/ISoundMapSupport.h"
#include "presets/ProcessLockImpl.h"

#include <cstdint>

// The sound-map support base of the plug-in object: the parameter-range table the browser
// enumerates morphable parameters through, and the process lock.
class SoundMapSupportImpl : public ISoundMapSupport, public ProcessLockImpl
{
public:
    // Bit 0 of a range's flags marks parameters pushed live while the map is dragged.
    static constexpr int32_t kRangeLive = 1;
    static constexpr int kMaxRanges = 8;

    void addParameterRange(int firstIndex, int lastIndex, int32_t flags);

    int getParameterRangeCount() const override { return rangeCount; }
    bool getParameterRange(int range, int& firstIndex, int& lastIndex, int& flags) const override;
    void raiseProcessLock() override { ProcessLockImpl::raiseProcessLock(); }
    void lowerProcessLock() override { ProcessLockImpl::lowerProcessLock(); }

private:
    struct ParameterRange
    {
        int16_t first;
        int16_t last;
        int32_t flags;
    };

    ParameterRange ranges[kMaxRanges] {};
    int rangeCount = 0;
};
