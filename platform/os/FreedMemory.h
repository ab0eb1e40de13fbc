#pragma once

namespace os
{

// Hands the pages of freed heap blocks back to the system. Large pictures freed after a while
// leave holes in the heap that the allocator keeps for itself otherwise; call it after letting
// go of many of them at once, never on the audio thread.
void returnFreedMemory();

} // namespace os
