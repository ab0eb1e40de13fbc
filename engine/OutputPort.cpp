/*
 * Counts a port's holders, so that the first takes a pool buffer and the last returns it.
 */
#include "engine/OutputPort.h"

OutputPort* OutputPort::acquire(SignalBufferPool& pool)
{
    // If the pool was dry for the first holder, later ones do not retry until the count is back at
    // 0.
    if (holders == 0 && buffer == nullptr)
    {
        buffer = pool.take();
    }
    holders += 1;
    inUse = 1;
    return this;
}

void OutputPort::release(SignalBufferPool& pool)
{
    holders -= 1;
    if (holders > 0)
    {
        return;
    }
    // A release without a holder brings the count to -1, which skips the give and is reset to 0
    // below.
    if (holders == 0)
    {
        pool.give(buffer);
        buffer = nullptr;
    }
    holders = 0;
    inUse = 0;
}

void OutputPort::write(int index, float value)
{
    if (buffer != nullptr)
    {
        buffer->samples[index] = value;
    }
}
