/*
 * Runs the message pump in passes about a millisecond apart and tests the condition after each, so
 * one pass and one test happen even with a timeout of zero.
 */
#include "tests/gui/support/MessageDispatch.h"

#include "platform/vstgui/MessagePump.h"

#include <chrono>
#include <thread>

void dispatchMessagesFor(int milliseconds)
{
    dispatchMessagesUntil([] { return false; }, milliseconds);
}

bool dispatchMessagesUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        MessagePump::run();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
