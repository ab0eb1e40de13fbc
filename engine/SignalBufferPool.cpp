/*
 * Lends out blocks of a fixed array through a free list threaded through the blocks themselves, so
 * nothing is allocated. The buffer given back last goes out first, still holding its old samples,
 * because only relink clears them.
 */
#include "engine/SignalBufferPool.h"

#include <algorithm>

SignalBufferPool::SignalBufferPool()
{
    relink();
}

void SignalBufferPool::relink()
{
    // Buffers still lent out are cleared and listed too, so their holders must have dropped them
    // before this runs.
    for (int i = 0; i < kPoolSize; ++i)
    {
        std::fill(std::begin(nodes[i].samples), std::end(nodes[i].samples), 0.0f);
        nodes[i].next = i + 1 < kPoolSize ? &nodes[i + 1] : nullptr;
    }
    head = &nodes[0];
}

SignalBuffer* SignalBufferPool::take()
{
    SignalBuffer* buffer = head;
    if (buffer != nullptr)
    {
        head = buffer->next;
        buffer->next = nullptr;
    }
    return buffer;
}

void SignalBufferPool::give(SignalBuffer* buffer)
{
    // A port that got no buffer from a dry pool passes null here.
    if (buffer == nullptr)
    {
        return;
    }
    // The buffer must not be on the list already: giving back the head again would link it to
    // itself.
    buffer->next = head;
    head = buffer;
}

int SignalBufferPool::freeCount() const
{
    // The walk stops one past the pool size, so a list that loops reports a count no pool has.
    int count = 0;
    for (const SignalBuffer* b = head; b != nullptr && count <= kPoolSize; b = b->next)
    {
        ++count;
    }
    return count;
}

bool SignalBufferPool::isFree(const SignalBuffer* buffer) const
{
    int steps = 0;
    for (const SignalBuffer* b = head; b != nullptr && steps <= kPoolSize; b = b->next, ++steps)
    {
        if (b == buffer)
        {
            return true;
        }
    }
    return false;
}
