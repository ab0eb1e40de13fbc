/*
 * Puts counting versions in place of the C allocation functions and the global new and delete,
 * each handing the work to glibc. The switch belongs to each thread but the total is shared, and
 * startCounting resets it, so only one thread should count at a time. Frees are not counted.
 */
#include "tests/alloc/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// These glibc entry points are needed because calling malloc from the malloc below would recurse
// without end.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* pointer, size_t size);
extern "C" void __libc_free(void* pointer);

namespace
{
thread_local bool counting = false;
std::atomic<long> allocations {0};

// Kept out of line so that a debugger can stop on a counted allocation.
__attribute__((noinline)) void countAllocation()
{
    allocations.fetch_add(1, std::memory_order_relaxed);
}

void noteAllocation()
{
    if (counting)
        countAllocation();
}
} // namespace

namespace alloctest
{
void startCounting()
{
    allocations = 0;
    counting = true;
}

long stopCounting()
{
    counting = false;
    return allocations.load();
}
} // namespace alloctest

// Every heap allocation of the process passes through these.
extern "C" void* malloc(size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, size_t size)
{
    // Counts as one allocation even when the block shrinks or stays where it is.
    noteAllocation();
    return __libc_realloc(pointer, size);
}

extern "C" void free(void* pointer)
{
    __libc_free(pointer);
}

void* operator new(size_t size)
{
    noteAllocation();
    // C++ requires a non-null pointer even for size zero, which malloc need not give, hence the
    // one byte. Going past malloc keeps one new from counting twice.
    if (void* pointer = __libc_malloc(size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

void* operator new[](size_t size)
{
    return operator new(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc(size == 0 ? 1 : size);
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* pointer) noexcept
{
    __libc_free(pointer);
}

void operator delete[](void* pointer) noexcept
{
    __libc_free(pointer);
}

void operator delete(void* pointer, size_t) noexcept
{
    __libc_free(pointer);
}

void operator delete[](void* pointer, size_t) noexcept
{
    __libc_free(pointer);
}
