#pragma once

#include "tools/host/HostedPlugin.h"

#include <cstdint>
#include <ostream>
#include <string>

// What a plug-in says about itself: its texts from the dispatcher and its AEffect record.
struct PluginIdentity
{
    std::string effectName;
    std::string vendor;
    std::string product;
    intptr_t vendorVersion = 0;
    int32_t uniqueID = 0;
    int32_t version = 0;
    int32_t numPrograms = 0;
    int32_t numParams = 0;
    int32_t numInputs = 0;
    int32_t numOutputs = 0;
    int32_t flags = 0;

    void read(vsthost::HostedPlugin& plugin);
    void print(std::ostream& out) const;
};
