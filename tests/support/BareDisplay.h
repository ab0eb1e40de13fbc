#pragma once

#include "tests/support/XvfbServer.h"

#include <optional>
#include <string>

// A display as one without a window manager is found, for the life of the object: a server of
// the test's own on which nothing has made the window manager's atoms yet. DISPLAY and XAUTHORITY
// name it meanwhile and are put back afterwards, when the server stops; every client of it must
// be gone by then. A new object starts a new server, so what an earlier one made never shows.
class BareDisplay
{
public:
    BareDisplay();
    ~BareDisplay();

    BareDisplay(const BareDisplay&) = delete;
    BareDisplay& operator=(const BareDisplay&) = delete;

    bool isRunning() const { return server.process != 0; }

private:
    XvfbServer server;
    std::optional<std::string> display;
    std::optional<std::string> authority;
};
