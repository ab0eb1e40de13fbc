#pragma once

#include "engine/SignalBuffer.h"

// The engine's fixed set of block buffers. A buffer belongs either to the free list or to exactly
// one output port; taking and giving back are pointer moves at the head of the list.
class SignalBufferPool
{
public:
    static constexpr int kPoolSize = 1024;

    SignalBufferPool();

    // Puts every buffer back on the free list in array order, contents cleared.
    void relink();

    // The head of the free list, or null when the pool is empty.
    SignalBuffer* take();
    void give(SignalBuffer* buffer);

    int freeCount() const;
    bool isFree(const SignalBuffer* buffer) const;

private:
    SignalBuffer* head;
    SignalBuffer nodes[kPoolSize];
};
