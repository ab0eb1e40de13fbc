#pragma once

#include "tools/host/PluginLibrary.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

// A peer's library and our plug-in's, loaded for a comparison through their VST entries.
struct PeerLibraries
{
    vsthost::PluginLibrary peer;
    vsthost::PluginLibrary own;

    // False, after saying why on standard error, when either cannot be loaded.
    bool load(const std::string& peerPath, const std::string& ownPath)
    {
        for (auto [library, path] : {std::pair {&peer, &peerPath}, std::pair {&own, &ownPath}})
            if (!library->load(*path))
            {
                std::fprintf(stderr, "%s: %s\n", path->c_str(), library->getError().c_str());
                return false;
            }
        return true;
    }
};
