#pragma once

#include "platform/ptsdk/PlugInHost.h"

#include <cstdint>

// The library's error exception: a plug-in throws it with a host error code, and the library
// turns it into that code at its boundary to the host.
class CDAEError
{
public:
    explicit CDAEError(int32_t code) : code(code) {}

    int32_t GetErrorCode() const
    {
        return code;
    }

private:
    int32_t code;
};

namespace ptsdk
{

// Runs a plug-in operation at the boundary to the host: its own answer, or the code of the
// CDAEError it throws, or kErrFailed for any other exception.
template <typename Operation>
int32_t answerOf(Operation operation)
{
    try
    {
        return operation();
    }
    catch (const CDAEError& error)
    {
        return error.GetErrorCode();
    }
    catch (...)
    {
        return kErrFailed;
    }
}

} // namespace ptsdk
