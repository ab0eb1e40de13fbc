// Drives JUCE from the host's thread in bounded bursts. runForIdle decides, from waiting window
// events and the time since its last run, whether an idle call is worth a pump; run then takes the
// events in Xlib's own queue before it dispatches batches. paintNow bypasses the message queue and
// paints one window directly. Only runForIdle touches the two atomics, so a direct run does not
// put off the next idle one.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/vstgui/MessagePump.h"

#include "platform/vstgui/FrameComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <atomic>

#include <poll.h>

namespace juce
{
// JUCE's dispatch of one batch of pending messages and window events on Linux; false when
// nothing was waiting.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{

// Bounds one pump, so a stream of new messages cannot hold the host's thread.
constexpr int kMaxDispatchesPerPump = 256;

// When the last idle run took place, by JUCE's millisecond counter.
std::atomic<uint32_t> lastIdleRun {0};
// Lets the first idle call through whatever the counter reads, since a lastIdleRun of 0 is also a
// valid time.
std::atomic<bool> idleRunYet {false};

::Display* juceDisplay()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

} // namespace

void MessagePump::run()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    readQueuedWindowEvents();
    for (int i = 0; i < kMaxDispatchesPerPump; ++i)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            return;
}

void MessagePump::runForIdle()
{
    const uint32_t now = juce::Time::getMillisecondCounter();
    // Unsigned subtraction survives the counter's wrap: 10 - 4294967290 gives 16.
    const uint32_t since = now - lastIdleRun.load();
    // With no window event waiting, 20 ms since the last run skips the call, 200 ms skips it only
    // when juceInUse is false, and 500 ms always runs.
    if (idleRunYet && !windowEventsWaiting() &&
        (since < kTimerIntervalMs || (since < kRestingIntervalMs && !juceInUse())))
        return;
    idleRunYet = true;
    lastIdleRun = now;
    run();
}

bool MessagePump::windowEventsWaiting()
{
    ::Display* display = juceDisplay();
    if (display == nullptr)
        return false;
    auto* x11 = juce::X11Symbols::getInstance();
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (x11->xEventsQueued(display, QueuedAlready) > 0)
            return true;
    }
    // A zero timeout makes this a check that never blocks. A hang-up or error on the connection
    // also counts as waiting.
    pollfd connection {x11->xConnectionNumber(display), POLLIN, 0};
    return poll(&connection, 1, 0) > 0;
}

bool MessagePump::juceInUse()
{
    if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();
        modal != nullptr && modal->getNumModalComponents() > 0)
        return true;
    juce::Desktop& desktop = juce::Desktop::getInstance();
    if (desktop.getMainMouseSource().getComponentUnderMouse() != nullptr)
        return true;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        juce::Component* window = desktop.getComponent(i);
        if (window->isVisible() && dynamic_cast<FrameComponent*>(window) == nullptr)
            return true;
    }
    return false;
}

void MessagePump::paintNow(juce::Component& component)
{
    juce::ComponentPeer* peer = component.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (peer == nullptr || display == nullptr)
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    const auto window = (::Window)peer->getNativeHandle();
    // A window paints only when the server has finished with its last picture.
    x11->xSync(display, False);
    // The sync before this has brought in the server's notices of finished pictures; they are
    // taken here so that the repaint below is not held back.
    windowSystem->processPendingPaintsForWindow(window);
    peer->performAnyPendingRepaintsNow();
    x11->xSync(display, False);
}

void MessagePump::readQueuedWindowEvents()
{
    ::Display* display = juceDisplay();
    if (display == nullptr)
        return;
    auto* x11 = juce::X11Symbols::getInstance();
    int connection = -1;
    {
        // Held only for the queue check and the connection number, and released before the
        // callback handles the events.
        juce::XWindowSystemUtilities::ScopedXLock lock;
        if (x11->xEventsQueued(display, QueuedAlready) <= 0)
            return;
        connection = x11->xConnectionNumber(display);
    }
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(connection);
}
