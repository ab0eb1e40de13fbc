/*
 * Opens the synthesizer's library and looks up its entry point; load starts by unloading, so
 * repeated calls hold one handle, and unload may be called at any time.
 */
#include "rtas/CSynthModule.h"

#include "platform/ptsdk/CDAEError.h"

#include <dlfcn.h>

CSynthModule::CSynthModule(const CModulePath& path) : path(path)
{
}

CSynthModule::~CSynthModule()
{
    unload();
}

void CSynthModule::load()
{
    unload();
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        throw CDAEError(ptsdk::kErrPlugInNotFound);
    entryPoint = reinterpret_cast<vst::EntryProc>(dlsym(handle, "main"));
    if (entryPoint == nullptr)
    {
        // Without this the library would stay open after the throw.
        unload();
        throw CDAEError(ptsdk::kErrPlugInNotFound);
    }
}

void CSynthModule::unload()
{
    entryPoint = nullptr;
    if (handle != nullptr)
        dlclose(handle);
    handle = nullptr;
}
