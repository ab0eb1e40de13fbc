#pragma once

#include "tests/support/PrivateDisplay.h"

#include <optional>
#include <string>

// Points DISPLAY and XAUTHORITY at another server for the life of the object.
class DisplayInUse
{
public:
    explicit DisplayInUse(const PrivateDisplay::Address& address);
    ~DisplayInUse();

    DisplayInUse(const DisplayInUse&) = delete;
    DisplayInUse& operator=(const DisplayInUse&) = delete;

private:
    std::optional<std::string> display;
    std::optional<std::string> authority;
};
