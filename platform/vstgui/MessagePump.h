#pragma once

#include <cstdint>

namespace juce
{
class Component;
}

// Runs JUCE's pending messages and window events on the calling thread, which becomes JUCE's
// message thread: what a plug-in's editor does on each of the host's idle calls.
class MessagePump
{
public:
    // Every waiting message and window event, now.
    static void run();
    // Paints what the component's window has waiting to be painted and hands it to the display
    // server before returning, instead of at the window's next paint.
    static void paintNow(juce::Component& component);

    // As an idle call of the host runs them: window events (the pointer, the keys, exposures)
    // are handled at once. JUCE's timers, which its timer thread posts as messages, are served
    // at most every kTimerIntervalMs; while no JUCE window but the editors' is shown, no menu or
    // modal window is open and the pointer is over none of them, only every kRestingIntervalMs.
    // JUCE's timers poll the pointer and the display, and the display's refresh timer fires at
    // the display's rate, so an idle editor that ran them on every call would keep the display
    // server and two threads busy for nothing.
    static void runForIdle();

    static constexpr uint32_t kTimerIntervalMs = 34;
    static constexpr uint32_t kRestingIntervalMs = 500;

private:
    // Window events that an earlier round trip to the display already read off the connection
    // wait in the client library's queue, where JUCE's wait on the connection never sees them:
    // JUCE's reader of the connection is called directly, and takes them all. A message to JUCE's
    // own window would not make the connection readable for sure: the flush that sends it may
    // read the message back into the queue too.
    static void readQueuedWindowEvents();
    // Whether window events wait, read or not yet read off the connection.
    static bool windowEventsWaiting();
    // Whether anything of JUCE's is in use besides the editors' windows.
    static bool juceInUse();
};
