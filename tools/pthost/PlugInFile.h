#pragma once

#include "platform/ptsdk/PlugInHost.h"

#include <string>

// A Pro Tools plug-in file opened as the host opens it: dlopen, then its entry "NewPlugIn", which
// gives the plug-in's group. The group is deleted and the file closed when this object goes.
class PlugInFile
{
public:
    PlugInFile() = default;
    ~PlugInFile();

    PlugInFile(const PlugInFile&) = delete;
    PlugInFile& operator=(const PlugInFile&) = delete;

    // False when the file cannot be opened, has no entry, or the entry gives no group; getError()
    // says why.
    bool load(const std::string& path);

    ptsdk::IPlugInGroupHost& getGroup() const
    {
        return *group;
    }
    const std::string& getError() const
    {
        return error;
    }

private:
    void* handle = nullptr;
    ptsdk::IPlugInGroupHost* group = nullptr;
    std::string error;
};
