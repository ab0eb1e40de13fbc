#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/vstgui/MessagePump.h"

#include "tests/support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{

constexpr int kRounds = 100;
// Apart by more than the double-click time, so every press counts as a click of its own.
constexpr ::Time kPressInterval = 1000;

// A window that counts the presses it is told of.
class PressCounter : public juce::Component
{
public:
    void mouseDown(const juce::MouseEvent&) override { ++presses; }

    int presses = 0;
};

// A press and a release of the first button in the middle of the window, as another client sends
// them.
void click(::Display* sender, ::Window window, ::Time time)
{
    for (const int type : {ButtonPress, ButtonRelease})
    {
        XEvent event {};
        event.xbutton.type = type;
        event.xbutton.window = window;
        event.xbutton.x = 50;
        event.xbutton.y = 50;
        event.xbutton.button = Button1;
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        event.xbutton.time = time;
        XSendEvent(sender, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XSync(sender, False);
}

} // namespace

// A round trip on JUCE's connection (an error trap's sync, say) reads the window events that came
// before its answer into the client library's queue, where no wait on the connection sees them.
// The next run hands every one of them to the windows, each time.
TEST(MessagePump, HandsTheWindowEventsARoundTripQueuedToTheWindowsInTheNextRun)
{
    ASSERT_TRUE(PrivateDisplay::start()) << "cannot start Xvfb";
    const juce::ScopedJuceInitialiser_GUI juce;
    PressCounter window;
    window.setBounds(0, 0, 100, 100);
    window.addToDesktop(0);
    window.setVisible(true);
    ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
    ::Display* sender = XOpenDisplay(nullptr);
    ASSERT_NE(sender, nullptr);
    const auto windowId = (::Window)window.getPeer()->getNativeHandle();

    int late = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        const int before = window.presses;
        click(sender, windowId, (::Time)(round + 1) * kPressInterval);
        XSync(display, False);
        ASSERT_GT(XEventsQueued(display, QueuedAlready), 0) << "round " << round << ": nothing was queued";
        MessagePump::run();
        if (window.presses == before)
            ++late;
    }
    EXPECT_EQ(late, 0) << "presses left in the queue after the run that followed them";
    XCloseDisplay(sender);
}
