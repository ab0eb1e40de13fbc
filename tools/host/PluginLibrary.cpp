/*
 * Opens a library and looks up its entry procedure, keeping handle and entry in step: both are set
 * after a successful load and both null otherwise. Loading again unloads first, so an entry
 * obtained earlier must no longer be called.
 */
#include "tools/host/PluginLibrary.h"

#include <dlfcn.h>

namespace vsthost
{

PluginLibrary::~PluginLibrary()
{
    unload();
}

bool PluginLibrary::load(const std::string& path)
{
    unload();
    error.clear();

    // RTLD_NOW makes unresolved functions fail here, where dlerror can explain them.
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* reason = dlerror();
        error = "cannot open " + path + ": " + (reason != nullptr ? reason : "unknown error");
        return false;
    }

    for (const char* name : {"VSTPluginMain", "main"})
    {
        if (void* symbol = dlsym(handle, name))
        {
            entry = reinterpret_cast<vst::EntryProc>(symbol);
            return true;
        }
    }

    error = path + " exports neither \"VSTPluginMain\" nor \"main\"";
    unload();
    return false;
}

void PluginLibrary::unload()
{
    entry = nullptr;
    if (handle != nullptr)
    {
        dlclose(handle);
        handle = nullptr;
    }
}

} // namespace vsthost
