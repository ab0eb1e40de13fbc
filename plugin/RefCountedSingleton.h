#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

// One object of T per process, alive while anybody holds a counted reference. The last release
// deletes it; a later getInstance creates a fresh one.
template <typename T>
class RefCountedSingleton : public juce::ReferenceCountedObject, public T
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<RefCountedSingleton>;

    static Ptr getInstance()
    {
        if (RefCountedSingleton* existing = instance.load(std::memory_order_acquire))
        {
            return Ptr(existing);
        }
        std::lock_guard<std::recursive_mutex> hold(creationLock());
        if (RefCountedSingleton* existing = instance.load(std::memory_order_acquire))
        {
            return Ptr(existing);
        }
        // A call made while the object is being built (from its own constructor) gets nothing.
        if (creating)
        {
            return Ptr();
        }
        creating = true;
        auto* created = new RefCountedSingleton();
        creating = false;
        instance.store(created, std::memory_order_release);
        return Ptr(created);
    }

    ~RefCountedSingleton() override
    {
        RefCountedSingleton* self = this;
        instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    }

private:
    RefCountedSingleton() = default;

    static std::recursive_mutex& creationLock()
    {
        static std::recursive_mutex lock;
        return lock;
    }

    static inline std::atomic<RefCountedSingleton*> instance {nullptr};
    static inline bool creating = false;
};
