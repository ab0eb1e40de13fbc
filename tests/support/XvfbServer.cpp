/*
 * Runs a private X server in a child process. start() makes a temporary folder, writes the access
 * cookie into it, forks the server with one end of a pipe, and waits on the other end for the
 * display number. The order matters: the server needs the cookie file on its command line, and its
 * number becomes known only through the pipe. A failure after the folder exists goes through
 * stop(), which undoes whatever has been done so far.
 */
#include "tests/support/XvfbServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

constexpr int kStartTimeoutMs = 20000;
constexpr const char* kScreen = "1280x1024x24";

// Writes the length as two bytes, high byte first, then the field itself: the 18 characters of the
// protocol name are preceded by 0x00 0x12. A field must stay under 65536 bytes, as higher length
// bits are dropped.
void appendCounted(std::string& bytes, const std::string& field)
{
    bytes += (char)(field.size() >> 8);
    bytes += (char)(field.size() & 0xff);
    bytes += field;
}

// An authority file with one fresh cookie, in an entry that matches every display of this
// machine (wild family, no display number), so it can be written before the server has chosen
// its display number.
bool writeCookie(const std::filesystem::path& file)
{
    std::random_device random;
    std::string cookie;
    for (int i = 0; i < 16; ++i)
        cookie += (char)(random() & 0xff);

    std::string bytes = {'\xff', '\xff'};
    appendCounted(bytes, "");
    appendCounted(bytes, "");
    appendCounted(bytes, "MIT-MAGIC-COOKIE-1");
    appendCounted(bytes, cookie);

    // O_EXCL turns an existing file into a failure, and mode 0600 keeps the cookie readable by its
    // owner only.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
    return ::close(fd) == 0 && written;
}

// Reads the display number the server writes once it accepts connections.
bool readDisplayNumber(int fd, std::string& number)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole number: each poll gets just the time that is left, so bytes
    // that trickle in cannot prolong the wait.
    const auto end = Clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd input {fd, POLLIN, 0};
        if (left <= 0 || poll(&input, 1, (int)left) <= 0)
            return false;
        char c = 0;
        // End of file counts as failure. It comes at once when the server exits early, because the
        // parent has closed its own copy of the write end.
        if (::read(fd, &c, 1) != 1)
            return false;
        if (c == '\n')
            return !number.empty();
        number += c;
    }
}

} // namespace

XvfbServer XvfbServer::start()
{
    XvfbServer server;
    const char* temporary = std::getenv("TMPDIR");
    std::string path = std::string(temporary != nullptr ? temporary : "/tmp") + "/vanthor-display-XXXXXX";
    if (mkdtemp(path.data()) == nullptr)
        return server;
    server.folder = path;
    const std::string cookieFile = path + "/Xauthority";
    int channel[2];
    if (!writeCookie(cookieFile) || pipe2(channel, O_CLOEXEC) != 0)
    {
        server.stop();
        return server;
    }
    // Built before the fork, so that the child need not allocate memory between fork and exec.
    const std::string channelText = std::to_string(channel[1]);
    const char* const arguments[] = {"Xvfb",    "-displayfd", channelText.c_str(), "-screen", "0",
                                     kScreen,   "-nolisten",  "tcp",               "-auth",   cookieFile.c_str(),
                                     "-noreset", nullptr};

    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0)
    {
        // The server goes when the thread that started it goes, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that ends after prctl. Comparing with the id taken
        // before the fork catches one that ended earlier.
        if (getppid() != parent)
            _exit(1);
        const int nothing = ::open("/dev/null", O_RDWR);
        dup2(nothing, STDIN_FILENO);
        dup2(nothing, STDOUT_FILENO);
        dup2(nothing, STDERR_FILENO);
        // Both pipe ends are close-on-exec; clearing the flag here lets the server inherit just
        // the end it writes to.
        fcntl(channel[1], F_SETFD, 0);
        execvp("Xvfb", const_cast<char* const*>(arguments));
        _exit(127);
    }
    ::close(channel[1]);
    server.process = child > 0 ? child : 0;
    std::string number;
    const bool started = child > 0 && readDisplayNumber(channel[0], number);
    ::close(channel[0]);
    if (!started)
    {
        server.stop();
        return server;
    }
    server.display = ":" + number;
    server.authority = cookieFile;
    return server;
}

void XvfbServer::stop()
{
    // Waiting after the signal reaps the child and lets it finish before its folder goes. Zeroing
    // process and clearing folder make a second call do nothing.
    if (process > 0)
    {
        kill(process, SIGTERM);
        waitpid(process, nullptr, 0);
        process = 0;
    }
    if (!folder.empty())
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        folder.clear();
    }
}
