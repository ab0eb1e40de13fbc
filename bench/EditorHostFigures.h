#pragma once

#include <string>

// What a plug-in's editor costs as an independent host sees it, on the display that DISPLAY
// names: the host's window, real pointer input (XTest), what the display server reports drawn
// in the window (DAMAGE), and the CPU time of the host's process and of the display server.
// Every figure is taken in a fresh process (this program run again), and the libraries'
// runs alternate, so a busy machine weighs on both alike.
//
// - First open: from effEditOpen to the first pixels the editor draws in the window, and to
//   the opening's last (the frame as it stays), with the process's CPU time up to then.
// - Idle: CPU per second of the process and of the display server, and the pixels redrawn,
//   while the editor is idled every 16 ms with nothing moving, the pointer away from the
//   window and resting over it.
// - Knob drag (our editor only): the pixels redrawn per drag step of one knob, and the CPU per
//   second of the process and of the server while the knob is dragged.
class EditorHostFigures
{
public:
    // The run of this program in a child process: when argv asks for one, runs it, prints its
    // figures on one line and returns the exit status; -1 when argv asks for none.
    static int runChild(int argc, char** argv);

    // Runs the children and prints the table. The peer's library is left out when its path is
    // empty.
    static void report(const std::string& ownPath, const std::string& peerPath, int runs);
};
