#pragma once

#include <string>
#include <sys/types.h>

// A display server of the test program's own (Xvfb), so the windows and the pointer of tests
// that run at the same time never meet. From the first call on, DISPLAY names it; the server
// stops when the program ends. JUCE connects to the display named when its GUI layer starts,
// so a test takes it before it makes its first plug-in instance or JUCE window.
class PrivateDisplay
{
public:
    // The program's server, started on the first call; null when none could be started.
    static PrivateDisplay* get();
    ~PrivateDisplay();

    const std::string& getName() const { return name; }

private:
    PrivateDisplay() = default;
    bool start();

    pid_t server = -1;
    std::string name;
};
