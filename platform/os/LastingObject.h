#pragma once

#include "platform/os/ProcessUser.h"

namespace os
{

// A process-wide object, made on first use and held by a function-local static:
//
//     static const os::LastingObject<Tables> tables(new Tables());
//     return *tables;
//
// The statics of a library are destroyed when the process exits and when the library is
// unloaded. The object goes with them only while no ProcessUser is alive: a host that exits with
// instances open leaves their threads, and its own threads inside their calls, running while the
// statics are destroyed, and those threads go on reading the object. It then stays, and the
// system takes its memory back with the process.
template <typename T>
class LastingObject
{
public:
    explicit LastingObject(T* made) noexcept : object(made) {}
    ~LastingObject()
    {
        if (!ProcessUser::anyAlive())
            delete object;
    }

    LastingObject(const LastingObject&) = delete;
    LastingObject& operator=(const LastingObject&) = delete;

    T& operator*() const noexcept { return *object; }
    T* operator->() const noexcept { return object; }

private:
    T* const object;
};

} // namespace os
