#pragma once

#include "platform/ptsdk/PlugInHost.h"

// The host's connection to the display, opened when the host starts and kept until it ends, and
// the plug-in window in which an insert shows its editor. Without a display nothing is opened
// (isOpen() is false).
class HostDisplay
{
public:
    HostDisplay();
    ~HostDisplay();

    HostDisplay(const HostDisplay&) = delete;
    HostDisplay& operator=(const HostDisplay&) = delete;

    bool isOpen() const
    {
        return display != nullptr;
    }

    // Opens the plug-in window at that size (closing one still open); its view port for the insert.
    ptsdk::ViewPort* openPlugInWindow(int width, int height);
    void closePlugInWindow();

    // Lets the display server catch up with what the host and the editor asked of it.
    void sync();

private:
    void* display = nullptr;
    ptsdk::ViewPort viewPort;
};
