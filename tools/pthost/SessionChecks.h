#pragma once

#include "platform/ptsdk/PlugInHost.h"
#include "tools/pthost/HostDisplay.h"

#include <ostream>

// What the harness does with an insert besides playing it, as Pro Tools would, reporting each
// step. The checks answer false when the insert does not behave.

// Touches, sets (to its own value) and releases every control, and highlights one on a control
// surface and takes the highlight off again.
void exerciseControls(ptsdk::IEffectProcessHost& insert, std::ostream& report);

// With the master bypass on, a block of input comes out unchanged.
bool checkBypass(ptsdk::IEffectProcessHost& insert, int blockSize, std::ostream& report);

// Saves every chunk of one insert as a session does and loads them into another; afterwards the
// other gives back the same bytes.
bool checkChunksCarryOver(ptsdk::IEffectProcessHost& from, ptsdk::IEffectProcessHost& to, std::ostream& report);

// Opens the editor in a plug-in window of the editor's size, idles, draws and sends a click and a
// key, and closes it. Skipped without a display.
void exerciseEditor(ptsdk::IEffectProcessHost& insert, HostDisplay& display, std::ostream& report);
