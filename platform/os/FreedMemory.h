#pragma once

#include <cstddef>

namespace os
{

// Hands the pages of freed heap blocks back to the system. Large pictures freed after a while
// leave holes in the heap that the allocator keeps for itself otherwise; call it after letting
// go of many of them at once, never on the audio thread.
void returnFreedMemory();

// Lets the process's resident memory drop the pages of read-only data mapped from a file (the
// library's embedded pictures) that have been read and are not needed for a while: the system
// keeps them in its file cache and maps them again when they are next read. Only the pages
// wholly inside the range go; never call it on data that is written.
void returnReadPages(const void* data, std::size_t size);

} // namespace os
