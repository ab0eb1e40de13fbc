#pragma once

#include <mutex>

namespace os
{

// Critical sections nest (the same thread may enter again), as the system's locking relies on.
using CriticalSection = std::recursive_mutex;
using ScopedLock = std::lock_guard<std::recursive_mutex>;

} // namespace os
