#pragma once

#include <cstddef>
#include <mutex>
#include <utility>

// One object of T per process, alive while anybody holds a counted reference. The last release
// deletes it; a later getInstance creates a fresh one. Every change of the count, and the
// deletion, happens under one lock, so an instance that is being released can never be handed
// out again, nor a fresh one made before it is gone: plug-in instances are created and deleted
// from any thread the host likes.
template <typename T>
class RefCountedSingleton : public T
{
public:
    // A counted reference; empty when default-constructed or set to nullptr.
    class Ptr
    {
    public:
        Ptr() = default;
        Ptr(std::nullptr_t) {}
        Ptr(const Ptr& other) : object(other.object) { retain(object); }
        Ptr(Ptr&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
        ~Ptr() { release(object); }

        Ptr& operator=(Ptr other) noexcept
        {
            std::swap(object, other.object);
            return *this;
        }

        RefCountedSingleton* get() const { return object; }
        RefCountedSingleton* operator->() const { return object; }
        RefCountedSingleton& operator*() const { return *object; }
        explicit operator bool() const { return object != nullptr; }

    private:
        friend class RefCountedSingleton;
        explicit Ptr(RefCountedSingleton* counted) : object(counted) {}

        RefCountedSingleton* object = nullptr;
    };

    static Ptr getInstance()
    {
        std::lock_guard<std::recursive_mutex> hold(lock());
        if (instance == nullptr)
        {
            // A call made while the object is being built (from its own constructor) gets nothing.
            if (creating)
            {
                return Ptr();
            }
            creating = true;
            instance = new RefCountedSingleton();
            creating = false;
        }
        ++instance->references;
        return Ptr(instance);
    }

private:
    RefCountedSingleton() = default;

    static void retain(RefCountedSingleton* object)
    {
        if (object != nullptr)
        {
            std::lock_guard<std::recursive_mutex> hold(lock());
            ++object->references;
        }
    }

    // The last release destroys the object before the lock is let go: a getInstance waiting
    // meanwhile gets a fresh object only once the old one has finished (a repository writes its
    // files as it goes, and the fresh one reads them).
    static void release(RefCountedSingleton* object)
    {
        if (object == nullptr)
        {
            return;
        }
        std::lock_guard<std::recursive_mutex> hold(lock());
        if (--object->references > 0)
        {
            return;
        }
        instance = nullptr;
        delete object;
    }

    static std::recursive_mutex& lock()
    {
        static std::recursive_mutex mutex;
        return mutex;
    }

    int references = 0;

    static inline RefCountedSingleton* instance = nullptr;
    static inline bool creating = false;
};
