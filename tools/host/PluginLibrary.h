#pragma once

#include "platform/vst/VstAbi.h"

#include <string>

namespace vsthost
{

// A VST 2.x plug-in library opened as hosts open it: dlopen, then the entry symbol
// "VSTPluginMain", else "main". The library stays loaded until this object goes.
class PluginLibrary
{
public:
    PluginLibrary() = default;
    ~PluginLibrary();

    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // False when the library cannot be opened or exports no entry; getError() says why.
    bool load(const std::string& path);

    vst::EntryProc getEntry() const
    {
        return entry;
    }

    const std::string& getError() const
    {
        return error;
    }

private:
    void unload();

    void* handle = nullptr;
    vst::EntryProc entry = nullptr;
    std::string error;
};

} // namespace vsthost
