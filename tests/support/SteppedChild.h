#pragma once

#include "tests/support/ChildRun.h"

#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// A child process made with fork that does its part in steps the test orders through two pipes:
// the child tells that it is ready, waits for the test's go, and answers. It ends with _exit.
class SteppedChild
{
public:
    // body gets a function that tells the test it is ready and waits for its go.
    explicit SteppedChild(const std::function<std::string(const std::function<void()>&)>& body)
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            const std::string answer = body([&] {
                childrun::writeAll(fromChild[1], "r");
                char go = 0;
                while (::read(toChild[0], &go, 1) < 0)
                {
                }
            });
            childrun::writeAll(fromChild[1], answer);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        goEnd = toChild[1];
        answerEnd = fromChild[0];
    }

    ~SteppedChild()
    {
        if (goEnd >= 0)
            ::close(goEnd);
        if (answerEnd >= 0)
            ::close(answerEnd);
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
    }

    // Waits until the child is ready; false when it ended before.
    bool waitReady()
    {
        char ready = 0;
        return pid > 0 && ::read(answerEnd, &ready, 1) == 1 && ready == 'r';
    }

    // Lets the child go on and answers what it answered.
    std::string go()
    {
        letGo();
        return answer();
    }

    // The two halves of go, for children that go on at once.
    void letGo() { childrun::writeAll(goEnd, "g"); }

    std::string answer()
    {
        std::string answer;
        char piece[256];
        for (ssize_t count; (count = ::read(answerEnd, piece, sizeof(piece))) > 0;)
            answer.append(piece, static_cast<std::size_t>(count));
        return answer;
    }

private:
    pid_t pid = -1;
    int goEnd = -1;
    int answerEnd = -1;
};
