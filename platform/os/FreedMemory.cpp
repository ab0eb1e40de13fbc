#include "platform/os/FreedMemory.h"

#include <malloc.h>

namespace os
{

void returnFreedMemory()
{
    malloc_trim(0);
}

} // namespace os
