#pragma once

#include "platform/ptsdk/PlugInHost.h"

#include <cstdint>

// The host's extension library, whose functions plug-ins import by number: the host's tick
// counter and the native window of a plug-in window. Tests put functions of their own in place.
namespace ptsdk::extension
{

using TickCounter = uint32_t (*)();
using ViewPortWindow = NativeWindow (*)(ViewPort* port);

// The host's tick counter: sixtieths of a second since some start.
uint32_t tickCount();
// The window system's handle of a plug-in window.
NativeWindow nativeWindowOf(ViewPort* port);

// nullptr goes back to the host's own.
void setTickCounter(TickCounter counter);
void setViewPortWindow(ViewPortWindow function);

} // namespace ptsdk::extension
