#pragma once

#include <atomic>

// The process lock of one plug-in instance: while it is raised the instance's audio callbacks
// output silence. A taker raises it and waits until no callback is inside its render any more,
// so that everything it then changes is never seen half done by the audio thread.
class ProcessLockImpl
{
public:
    virtual ~ProcessLockImpl() = default;

    void raiseProcessLock();
    void lowerProcessLock();
    bool isProcessLocked() const { return processLock.load() != 0; }
    std::atomic<int>* getProcessLockCounter() { return &processLock; }

    // The audio callback brackets its work with these two calls; enterCallback answers false
    // (and leaves nothing to exit) when the lock is raised.
    bool enterCallback();
    void exitCallback();

    // Waits, bounded, until no audio callback is inside its render.
    void waitForCallbacksToLeave();
    // True while an audio callback is inside its render (after a bounded wait that ran out).
    bool isCallbackInside() const { return callbacksInside.load() != 0; }

private:
    std::atomic<int> processLock {0};
    std::atomic<int> callbacksInside {0};
};
