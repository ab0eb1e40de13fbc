/*
 * Starts an Xvfb process on first use, reads its display number from a pipe and puts it into
 * DISPLAY. A static in get holds the one instance, so its destructor stops the server when the
 * program ends. A failed start is kept as null and not tried again.
 */
#include "tests/gui/support/PrivateDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

constexpr int kStartTimeoutMs = 10000;

} // namespace

PrivateDisplay* PrivateDisplay::get()
{
    static const std::unique_ptr<PrivateDisplay> instance = [] {
        std::unique_ptr<PrivateDisplay> display(new PrivateDisplay);
        // Dropping the object runs its destructor, which also stops a server that was spawned but
        // never reported a number.
        if (!display->start())
            display.reset();
        return display;
    }();
    return instance.get();
}

bool PrivateDisplay::start()
{
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    // The server writes its display number to the pipe once it accepts connections.
    const std::string readyFd = std::to_string(ready[1]);
    const char* argv[] = {"Xvfb", "-displayfd", readyFd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    const int spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, a server that dies early ends the read below at once
    // instead of using up the timeout.
    close(ready[1]);
    if (spawned != 0)
    {
        close(ready[0]);
        server = -1;
        return false;
    }
    std::string number;
    pollfd input {ready[0], POLLIN, 0};
    char c = 0;
    // The timeout counts anew for each byte. The bytes "99" and a newline give the name ":99".
    while (poll(&input, 1, kStartTimeoutMs) > 0 && read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty())
        return false;
    name = ":" + number;
    setenv("DISPLAY", name.c_str(), 1);
    return true;
}

PrivateDisplay::~PrivateDisplay()
{
    // Without this check, kill with -1 would signal every process the user may signal.
    if (server <= 0)
        return;
    kill(server, SIGTERM);
    int status = 0;
    // A signal can interrupt the wait, so it is repeated until the child is reaped.
    while (waitpid(server, &status, 0) < 0 && errno == EINTR)
    {
    }
}
