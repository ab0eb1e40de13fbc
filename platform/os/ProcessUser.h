#pragma once

#include <atomic>

namespace os
{

// Held by every object whose threads, or the host's threads inside its calls, may use the
// library's process-wide objects: each plug-in instance holds one from its construction to its
// destruction. A host may exit, or unload the library, with instances still open; while any
// holder is alive the process-wide objects are not destroyed (LastingObject).
class ProcessUser
{
public:
    ProcessUser() noexcept { users.fetch_add(1, std::memory_order_relaxed); }
    ~ProcessUser() { users.fetch_sub(1, std::memory_order_release); }

    ProcessUser(const ProcessUser&) = delete;
    ProcessUser& operator=(const ProcessUser&) = delete;

    static bool anyAlive() noexcept { return users.load(std::memory_order_acquire) > 0; }

private:
    static inline std::atomic<int> users {0};
};

} // namespace os
