#include "tests/support/HostErrorHandler.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11TrapRelease.h"

#include <thread>

namespace
{

// An id that no client of the server has been given.
constexpr Window kNeverAWindow = 0x1ffffff0;

constexpr XlibEntries kXlib {[](Display* display, Bool discard) { XSync(display, discard); }, &XSetErrorHandler};

// Two connections to the display: the one the traps watch, and the host's.
class X11ErrorTrapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PrivateDisplay::start()) << "cannot start Xvfb";
        ours = XOpenDisplay(nullptr);
        host = XOpenDisplay(nullptr);
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(host, nullptr);
    }
    void TearDown() override
    {
        if (ours != nullptr)
            XCloseDisplay(ours);
        if (host != nullptr)
            XCloseDisplay(host);
    }

    // A request that fails, answered before the call returns.
    static void fail(Display* display)
    {
        XMapWindow(display, kNeverAWindow);
        XSync(display, False);
    }

    HostErrorHandler handler {HostErrorHandler::Kind::counting};
    Display* ours = nullptr;
    Display* host = nullptr;
};

} // namespace

// Only the errors of requests on the trap's connection, made while it lives, are caught: those of
// requests made before it, of the host's connection, and of requests after it reach the host.
TEST_F(X11ErrorTrapTest, CatchesOnlyTheErrorsOfItsOwnRequests)
{
    XMapWindow(ours, kNeverAWindow);
    {
        X11ErrorTrap trap(ours, kXlib);
        EXPECT_EQ(HostErrorHandler::errors(), 1) << "an earlier request's error";
        EXPECT_FALSE(trap.failed());

        fail(host);
        EXPECT_EQ(HostErrorHandler::errors(), 2) << "the host's error";
        EXPECT_FALSE(trap.failed());

        XMapWindow(ours, kNeverAWindow);
        EXPECT_TRUE(trap.failed());
        EXPECT_EQ(HostErrorHandler::errors(), 2);
    }
    EXPECT_TRUE(handler.isInPlace());
    fail(ours);
    EXPECT_EQ(HostErrorHandler::errors(), 3) << "an error after the trap";
}

// A trap made inside another joins it: it reports only its own errors, and the outer one still
// catches after it has gone.
TEST_F(X11ErrorTrapTest, ATrapInsideAnotherJoinsIt)
{
    {
        X11ErrorTrap outer(ours, kXlib);
        fail(ours);
        {
            X11ErrorTrap inner(ours, kXlib);
            EXPECT_FALSE(inner.failed());
            fail(ours);
            EXPECT_TRUE(inner.failed());
        }
        fail(ours);
        EXPECT_TRUE(outer.failed());
        EXPECT_EQ(HostErrorHandler::errors(), 0);
    }
    EXPECT_TRUE(handler.isInPlace());
}

// A trap waits for the server only when a request of its connection is still unanswered: around
// calls that make no request, or whose requests have all been answered, it makes none itself.
TEST_F(X11ErrorTrapTest, WaitsOnlyForRequestsNotYetAnswered)
{
    XSync(ours, False);
    const unsigned long settled = NextRequest(ours);
    {
        X11ErrorTrap trap(ours, kXlib);
        EXPECT_FALSE(trap.failed());
    }
    EXPECT_EQ(NextRequest(ours), settled) << "nothing to wait for";

    {
        X11ErrorTrap trap(ours, kXlib);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(ours, &focus, &revert);
    }
    const unsigned long answered = NextRequest(ours);
    EXPECT_EQ(answered, settled + 1) << "a request with a reply is answered when it returns";

    {
        X11ErrorTrap trap(ours, kXlib);
        XMapWindow(ours, kNeverAWindow);
    }
    EXPECT_GT(NextRequest(ours), answered + 1) << "a request without a reply is waited for";
    EXPECT_EQ(HostErrorHandler::errors(), 0);
}

// A thread lets go of its traps while it calls its host: meanwhile the host's handler takes the
// errors, and another thread traps without waiting. Taken back, the traps still know the errors
// caught before, take none of the other thread's, and catch again.
TEST_F(X11ErrorTrapTest, AReleaseLetsGoOfTheThreadsTrapsUntilItEnds)
{
    const Watchdog watchdog("a trap on another thread during a release", std::chrono::seconds(60));
    {
        X11ErrorTrap outer(ours, kXlib);
        X11ErrorTrap inner(ours, kXlib);
        XMapWindow(ours, kNeverAWindow);
        {
            const X11TrapRelease release;
            EXPECT_TRUE(handler.isInPlace());
            fail(ours);
            EXPECT_EQ(HostErrorHandler::errors(), 1) << "an error of a request made during the release";
            std::thread([&] {
                X11ErrorTrap other(ours, kXlib);
                fail(ours);
                EXPECT_TRUE(other.failed());
            }).join();
            EXPECT_EQ(HostErrorHandler::errors(), 1) << "the other thread's trap caught its error";
        }
        EXPECT_TRUE(inner.failed()) << "the error made before the release";
        fail(ours);
        EXPECT_EQ(HostErrorHandler::errors(), 1) << "an error after the release";
    }
    {
        X11ErrorTrap trap(ours, kXlib);
        {
            const X11TrapRelease release;
            std::thread([&] {
                X11ErrorTrap other(ours, kXlib);
                fail(ours);
            }).join();
        }
        EXPECT_FALSE(trap.failed()) << "the other thread's error";
    }
    EXPECT_TRUE(handler.isInPlace());

    // Without a trap a release asks nothing of any display.
    XSync(ours, False);
    const unsigned long settled = NextRequest(ours);
    {
        const X11TrapRelease release;
        EXPECT_TRUE(handler.isInPlace());
    }
    EXPECT_EQ(NextRequest(ours), settled);
}
