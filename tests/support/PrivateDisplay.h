#pragma once

// A display server of the test program's own (Xvfb with one 24-bit screen), for tests that
// click, drag and grab windows: on the display that all tests share, another test's window could
// cover theirs or take the pointer. The server starts on first use with an access cookie of its
// own and stops when the program ends; from then on DISPLAY and XAUTHORITY name it, and it has
// the desktop atoms. Start it before anything in the program opens the display.
class PrivateDisplay
{
public:
    // Starts the server the first time it is called; whether it runs.
    static bool start();
};
