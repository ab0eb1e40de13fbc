#pragma once

struct _XDisplay;

// Makes the protocol atoms that a desktop's window manager always has (WM_PROTOCOLS,
// _NET_WM_STATE and the like). A bare display server, such as Xvfb with no window manager, lacks
// them, and JUCE's X layer only looks them up: a None atom in its window set-up is a protocol
// error that ends the process. The atoms live while any client stays connected (for ever on a
// server started with -noreset).
void makeWindowManagerAtoms(_XDisplay* connection);
