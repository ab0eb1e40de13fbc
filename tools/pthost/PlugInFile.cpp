/*
 * Loads a shared library and calls its entry once, keeping the handle and the group until
 * destruction, also when a later step of load failed.
 */
#include "tools/pthost/PlugInFile.h"

#include <dlfcn.h>

PlugInFile::~PlugInFile()
{
    // The group's code lives in the library, so it is deleted before dlclose; deleting a null
    // group does nothing.
    delete group;
    if (handle != nullptr)
        dlclose(handle);
}

bool PlugInFile::load(const std::string& path)
{
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* reason = dlerror();
        error = "cannot open " + path + ": " + (reason != nullptr ? reason : "unknown reason");
        return false;
    }
    auto entry = reinterpret_cast<ptsdk::NewPlugInProc>(dlsym(handle, ptsdk::kNewPlugInSymbol));
    if (entry == nullptr)
    {
        error = path + " has no entry " + ptsdk::kNewPlugInSymbol;
        return false;
    }
    group = entry();
    if (group == nullptr)
    {
        error = "the entry of " + path + " gave no group";
        return false;
    }
    return true;
}
