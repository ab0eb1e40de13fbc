/*
 * Switches the process to another display server through its environment and switches back on
 * destruction. Objects that nest must end in reverse order, since each puts back the values it
 * found when it was made.
 */
#include "tests/support/DisplayInUse.h"

#include <cstdlib>

namespace
{

std::optional<std::string> valueOf(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

void restore(const char* name, const std::optional<std::string>& value)
{
    // An empty value is still a value and is set again; nullopt alone unsets.
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

DisplayInUse::DisplayInUse(const PrivateDisplay::Address& address)
    : display(valueOf("DISPLAY")), authority(valueOf("XAUTHORITY"))
{
    setenv("DISPLAY", address.display.c_str(), 1);
    setenv("XAUTHORITY", address.authority.c_str(), 1);
}

DisplayInUse::~DisplayInUse()
{
    restore("DISPLAY", display);
    restore("XAUTHORITY", authority);
}
