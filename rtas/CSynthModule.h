#pragma once

#include "platform/vst/VstAbi.h"
#include "rtas/CModulePath.h"

// The synthesizer's library, loaded by its path, and its entry point "main".
class CSynthModule
{
public:
    explicit CSynthModule(const CModulePath& path);
    // Unloads the library when it is still loaded.
    ~CSynthModule();

    CSynthModule(const CSynthModule&) = delete;
    CSynthModule& operator=(const CSynthModule&) = delete;

    // Throws CDAEError kErrPlugInNotFound when the library or its entry point is missing.
    void load();
    void unload();

    vst::EntryProc getEntryPoint() const
    {
        return entryPoint;
    }

private:
    CModulePath path;
    void* handle = nullptr;
    vst::EntryProc entryPoint = nullptr;
};
