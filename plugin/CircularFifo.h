#pragma once

#include <array>
#include <atomic>
#include <cstddef>

// Lock-free ring for one producer and one consumer. One slot always stays free to tell a full
// ring from an empty one, so Capacity + 1 slots hold at most Capacity items.
template <typename T, std::size_t Capacity>
class CircularFifo
{
public:
    static constexpr std::size_t kSlots = Capacity + 1;

    CircularFifo() = default;

    CircularFifo(const CircularFifo& other)
        : slots(other.slots),
          writeIndex(other.writeIndex.load(std::memory_order_acquire)),
          readIndex(other.readIndex.load(std::memory_order_acquire))
    {
    }

    CircularFifo& operator=(const CircularFifo& other)
    {
        slots = other.slots;
        writeIndex.store(other.writeIndex.load(std::memory_order_acquire), std::memory_order_release);
        readIndex.store(other.readIndex.load(std::memory_order_acquire), std::memory_order_release);
        return *this;
    }

    virtual ~CircularFifo() = default;

    // Producer side; false (and the item dropped) when the ring is full.
    bool push(const T& item)
    {
        const std::size_t w = writeIndex.load(std::memory_order_relaxed);
        const std::size_t next = (w + 1) % kSlots;
        if (next == readIndex.load(std::memory_order_acquire))
        {
            return false;
        }
        slots[w] = item;
        writeIndex.store(next, std::memory_order_release);
        return true;
    }

    // Consumer side; false when the ring is empty.
    bool pop(T& item)
    {
        const std::size_t r = readIndex.load(std::memory_order_relaxed);
        if (r == writeIndex.load(std::memory_order_acquire))
        {
            return false;
        }
        item = slots[r];
        readIndex.store((r + 1) % kSlots, std::memory_order_release);
        return true;
    }

private:
    std::array<T, kSlots> slots {};
    std::atomic<std::size_t> writeIndex {0};
    std::atomic<std::size_t> readIndex {0};
};
