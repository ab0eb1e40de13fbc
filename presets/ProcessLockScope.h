#pragma once

#include "presets/ISoundMapSupport.h"

// Holds the process lock of an instance for a scope, so that the lock comes down however the
// scope ends (early return or exception).
class ProcessLockScope
{
public:
    explicit ProcessLockScope(ISoundMapSupport& owner) : owner(owner) { owner.raiseProcessLock(); }
    ~ProcessLockScope() { owner.lowerProcessLock(); }

    ProcessLockScope(const ProcessLockScope&) = delete;
    ProcessLockScope& operator=(const ProcessLockScope&) = delete;

private:
    ISoundMapSupport& owner;
};
