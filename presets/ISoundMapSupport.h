#pragma once

// What the sound map browser needs of a plug-in instance: the morphable parameter ranges and
// the process lock around its writes into the current program.
class ISoundMapSupport
{
public:
    virtual ~ISoundMapSupport() = default;

    virtual int getParameterRangeCount() const = 0;
    virtual bool getParameterRange(int range, int& firstIndex, int& lastIndex, int& flags) const = 0;
    virtual void raiseProcessLock() = 0;
    virtual void lowerProcessLock() = 0;
};
