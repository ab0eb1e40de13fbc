#pragma once

#include <atomic>

namespace ptsdk
{

// A platform service that tests can replace: a pointer (to an interface or a function) that is
// either the replacement set last or, when none is set, the platform's own.
template <typename Pointer>
class Replaceable
{
public:
    Pointer get(Pointer platformOwn) const
    {
        const Pointer current = replacement.load();
        return current != nullptr ? current : platformOwn;
    }

    // nullptr goes back to the platform's own.
    void set(Pointer newReplacement)
    {
        replacement.store(newReplacement);
    }

private:
    std::atomic<Pointer> replacement {nullptr};
};

} // namespace ptsdk
