#include "tests/support/PrivateDisplay.h"

#include "tests/support/XvfbServer.h"
#include "tools/editorhost/WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace
{

// The folder that holds the server's access cookie, removed when the program ends; not when a
// child process that a death test forked ends. The server itself ends with the program.
struct CookieFolder
{
    std::filesystem::path path;
    pid_t owner = 0;

    ~CookieFolder()
    {
        if (!path.empty() && getpid() == owner)
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    }
};

CookieFolder cookieFolder;

bool launch()
{
    const XvfbServer server = XvfbServer::start();
    if (server.process == 0)
        return false;
    cookieFolder.path = server.folder;
    cookieFolder.owner = getpid();
    setenv("DISPLAY", server.display.c_str(), 1);
    setenv("XAUTHORITY", server.authority.c_str(), 1);

    // The server never resets, so atoms made now stay for the whole program.
    Display* connection = XOpenDisplay(nullptr);
    if (connection == nullptr)
        return false;
    makeWindowManagerAtoms(connection);
    XCloseDisplay(connection);
    return true;
}

} // namespace

bool PrivateDisplay::start()
{
    static const bool running = launch();
    return running;
}
