#pragma once

#include "tests/support/CapturingLogger.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs part of a test in a child process made with fork, so that writes can be cut short without
// root: limitFileSize lowers the size a file of the child may grow to. The child's answer and the
// lines it wrote to JUCE's log come back to the test. The child ends with _exit: nothing of the
// test's process (its objects, its files) is destroyed or written again there. Whatever the child
// needs of the GUI layer (a plug-in instance) it makes itself, so the test's process holds none
// while it forks.
namespace childrun
{

struct Outcome
{
    bool finished = false; // the child came back with an answer
    std::string answer;
    juce::StringArray log;

    bool logHolds(const juce::String& text) const
    {
        for (const juce::String& line : log)
            if (line.contains(text))
                return true;
        return false;
    }
};

// From now on no file of this process grows past bytes: with SIGXFSZ ignored, a write that would
// pass the limit comes back short, and the next one fails with EFBIG, as on a disk that fills up.
inline void limitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit {bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

inline void writeAll(int descriptor, const std::string& bytes)
{
    for (std::size_t done = 0; done < bytes.size();)
    {
        const ssize_t count = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (count <= 0)
            return;
        done += static_cast<std::size_t>(count);
    }
}

// The answer of body, run in a child process, with the lines the child logged.
inline Outcome run(const std::function<std::string()>& body)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(ends[0]);
        std::string report;
        {
            CapturingLogger log;
            report = body();
            report += '\0';
            report += log.lines.joinIntoString("\n").toStdString();
        }
        writeAll(ends[1], report);
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string report;
    char piece[4096];
    for (ssize_t count; (count = ::read(ends[0], piece, sizeof(piece))) != 0;)
    {
        if (count > 0)
            report.append(piece, static_cast<std::size_t>(count));
        else if (errno != EINTR)
            break;
    }
    ::close(ends[0]);
    int status = 0;
    Outcome outcome;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return outcome;
    // How a child that did not come back ended, for the test's failure message.
    if (WIFSIGNALED(status))
        outcome.log.add("the child ended on signal " + juce::String(WTERMSIG(status)));
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        outcome.log.add("the child ended with exit code " + juce::String(WEXITSTATUS(status)));
    const std::size_t end = report.find('\0');
    if (!outcome.log.isEmpty() || end == std::string::npos)
        return outcome;
    outcome.finished = true;
    outcome.answer = report.substr(0, end);
    outcome.log.addLines(juce::String::fromUTF8(report.data() + end + 1, static_cast<int>(report.size() - end - 1)));
    return outcome;
}

} // namespace childrun
