#pragma once

// The process's X error handler as a host sets it, for the life of the object: Xlib's own, which
// ends the process at the first error that reaches it, or one of the host's, which counts the
// errors that reach it and lets the process go on. The handler before is put back afterwards.
class HostErrorHandler
{
public:
    enum class Kind
    {
        xlibDefault,
        counting,
    };

    explicit HostErrorHandler(Kind kind);
    ~HostErrorHandler();

    HostErrorHandler(const HostErrorHandler&) = delete;
    HostErrorHandler& operator=(const HostErrorHandler&) = delete;

    // The errors that reached the counting handler since the object was made.
    static int errors();
    // Whether the handler in place is still the one this object set.
    bool isInPlace() const;

private:
    using AnyFunction = void (*)();
    AnyFunction before = nullptr;
    AnyFunction installed = nullptr;
};
