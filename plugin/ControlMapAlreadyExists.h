#pragma once

#include <stdexcept>

// A configuration of that name is already stored.
class ControlMapAlreadyExists : public std::runtime_error
{
public:
    ControlMapAlreadyExists()
        : std::runtime_error("could not add configuration, already exists")
    {
    }
};
