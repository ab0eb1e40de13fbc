#pragma once

#include <string>

// What a host's process holds for our editor, sampled from outside that process. The project's
// editor host (vanthor-editorhost) loads the plug-in library through its VST entry in a process
// of its own and runs a script: it opens the editor in a window (the Van5 layout of a fresh user
// folder's first preset), takes it through every kind of synth mode change with the toolbar's
// mode buttons, the pointer moved away after each click, and closes it, idling it for a few
// seconds after each step. The marks the script prints tell where it is; at each one the host's
// resident memory (VmRSS of /proc/PID/status) is read, with the highest it reached since the last
// mark (VmHWM, which the mark sets back to the resident memory through /proc/PID/clear_refs).
// Every run is a fresh process, on the display that DISPLAY names; its screen must hold the
// editor's window and the point the pointer is moved away to.
class HostMemoryFigures
{
public:
    // Runs the editor host the given number of times and prints, per step, the resident memory
    // after it and the highest during it, in MB above the plug-in alone, and the highest of all.
    static void report(const std::string& editorHostPath, const std::string& pluginPath, int runs);
};
