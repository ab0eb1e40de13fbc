/*
 * Gives memory back to the system, from the heap or from mapped read-only data.
 */
#include "platform/os/FreedMemory.h"

#include <cstdint>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace os
{

void returnFreedMemory()
{
    malloc_trim(0);
}

void returnReadPages(const void* data, std::size_t size)
{
    const auto page = (std::uintptr_t)sysconf(_SC_PAGESIZE);
    const auto start = (std::uintptr_t)data;
    // Start rounds up and end rounds down: with 4096-byte pages, 100 to 9000 becomes 4096 to 8192.
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + size) / page * page;
    if (end > first)
        madvise((void*)first, end - first, MADV_DONTNEED);
}

} // namespace os
