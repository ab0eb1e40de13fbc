/*
 * Runs a display server for the object's life and points the environment at it. The old values are
 * copied before the constructor body overwrites them, and an unset variable is kept as nullopt, so
 * it ends up unset again, not empty.
 */
#include "tests/support/BareDisplay.h"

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
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

} // namespace

BareDisplay::BareDisplay()
    : server(XvfbServer::start()), display(valueOf("DISPLAY")), authority(valueOf("XAUTHORITY"))
{
    if (!isRunning())
        return;
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("XAUTHORITY", server.authority.c_str(), 1);
}

BareDisplay::~BareDisplay()
{
    // Runs even when no server started; the variables then just get their old values again.
    restore("DISPLAY", display);
    restore("XAUTHORITY", authority);
    server.stop();
}
