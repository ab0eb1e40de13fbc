#pragma once

#include <stdexcept>

// The name cannot be a configuration's file name inside the control folder.
class ControlMapNameInvalid : public std::runtime_error
{
public:
    ControlMapNameInvalid()
        : std::runtime_error("could not add configuration, invalid name")
    {
    }
};
