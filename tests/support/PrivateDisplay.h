#pragma once

#include <string>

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

    // What a client needs to reach a server: the DISPLAY and XAUTHORITY values.
    struct Address
    {
        std::string display;
        std::string authority;
    };
    // A second server of the program's own on which nothing has made the desktop atoms, as a
    // display without a window manager is found. DISPLAY and XAUTHORITY are left as they were, and
    // unlike the first it resets whenever its last client leaves, forgetting the atoms its clients
    // made. Started the first time it is called; an empty address when it cannot start.
    static Address startBare();
};
