#include "rtas/CVWrapperGroup.h"

// The plug-in file's only export: the host calls it once and gets the group.
extern "C" __attribute__((visibility("default"))) ptsdk::IPlugInGroupHost* NewPlugIn()
{
    try
    {
        return new CVWrapperGroup();
    }
    catch (...)
    {
        return nullptr;
    }
}
