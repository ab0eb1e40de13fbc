#pragma once

#include <mutex>
#include <type_traits>

namespace os
{

// Critical sections nest (the same thread may enter again), as the system's locking relies on.
using CriticalSection = std::recursive_mutex;
using ScopedLock = std::lock_guard<std::recursive_mutex>;

// The process's locks are statics: a thread that a host leaves running at its exit may still take
// them while the statics are destroyed, which is safe only while destroying a lock does nothing.
static_assert(std::is_trivially_destructible_v<std::mutex> && std::is_trivially_destructible_v<CriticalSection>);

} // namespace os
