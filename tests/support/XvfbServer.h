#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

// An Xvfb of the test program's own: one 24-bit screen, an access cookie of its own in a folder
// of its own, and no reset when its last client leaves, so it keeps what its clients made for
// as long as it runs. It ends, at the latest, with the thread that started it, however that ends.
struct XvfbServer
{
    pid_t process = 0;
    // What a client needs to reach it: the DISPLAY and XAUTHORITY values.
    std::string display;
    std::string authority;
    std::filesystem::path folder;

    // Starts one; a server whose process is 0 when it cannot start.
    static XvfbServer start();

    // Ends it, once its clients are gone, and removes its folder.
    void stop();
};
