#pragma once

#include <stdexcept>

// No configuration of that name is stored.
class ControlMapNotFound : public std::runtime_error
{
public:
    ControlMapNotFound()
        : std::runtime_error("could not remove configuration, does not exists")
    {
    }
};
