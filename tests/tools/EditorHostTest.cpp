/*
 * Tests the editor host against a fake plug-in whose editor records what reaches it. The fixture
 * gives each test a display, a plug-in instance and an editor that is already open. Mouse input
 * goes from the host through the X server to the fake, which reads it only in idle passes, so the
 * tests idle until the events have arrived. Size requests travel the other way, from a parameter
 * change in the fake to the host's window and its resize listener.
 */
#include "tests/support/PrivateDisplay.h"
#include "tests/tools/FakeEditorPlugin.h"
#include "tools/editorhost/EditorHost.h"

#include <gtest/gtest.h>

// After the test framework: the X names (None, Bool) are macros.
#include <X11/X.h>

#include <functional>
#include <memory>
#include <thread>

using editorhost::EditorHost;
using editorhost::Modifiers;
using editorhost::MouseButton;
using editorhost::WindowSize;

namespace
{

constexpr int kEventTimeoutMs = 5000;

// The fake plug-in's editor open in the editor host, on the test program's own display.
class FakeEditorHost : public ::testing::Test
{
protected:
    // The steps build on each other, so each is an ASSERT: a fatal failure here makes the
    // framework skip the test body, which can therefore use host without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(PrivateDisplay::start()) << "cannot start Xvfb";
        ASSERT_TRUE(plugin.instantiate(&FakeEditorPlugin::entry));
        host = std::make_unique<EditorHost>(plugin);
        ASSERT_TRUE(host->getPointer().isAvailable());
        ASSERT_TRUE(host->open()) << host->getError();
    }

    // The host works on the plug-in, so it goes first, while the plug-in still exists.
    void TearDown() override { host.reset(); }

    // The reference is into the plug-in instance itself, so it holds only as long as that instance
    // does.
    FakeEditorPlugin& fake() { return FakeEditorPlugin::of(plugin.getEffect()); }

    // A point of the host window, given in the editor's window.
    static juce::Point<int> inEditor(int x, int y)
    {
        // The editor's window starts at (20, 30) in the host window, so inEditor(50, 40) is the
        // host's point (70, 70).
        return {FakeEditorPlugin::kChildX + x, FakeEditorPlugin::kChildY + y};
    }

    vsthost::HostedPlugin plugin;
    std::unique_ptr<EditorHost> host;
};

} // namespace

TEST_F(FakeEditorHost, OpensAWindowOfTheEditorsRectangleAndGrabsItsPixels)
{
    EXPECT_EQ(host->getWindowSize(), (WindowSize {FakeEditorPlugin::kWidth, FakeEditorPlugin::kHeight}));
    EXPECT_EQ(host->countChildren(), 1);

    const juce::Image image = host->grab();
    // The size is asserted before the pixels are read, so that the probes below lie inside the
    // image.
    ASSERT_EQ(image.getWidth(), FakeEditorPlugin::kWidth);
    ASSERT_EQ(image.getHeight(), FakeEditorPlugin::kHeight);

    // The editor's window, edge pixels included, and the host's black background around it.
    const juce::Colour editor(0xff000000 | (uint32_t)FakeEditorPlugin::kChildColour);
    // Both colours need the opaque alpha byte to equal a grabbed pixel: the editor's 0x3366cc
    // becomes 0xff3366cc.
    const juce::Colour background(0xff000000);
    // The last column and row that still belong to the editor: 199 and 149, at x 219 and y 179 in
    // the host window. The probes one pixel further on must already show the background, so a
    // shift or a wrong size of one pixel is noticed.
    const int right = FakeEditorPlugin::kChildWidth - 1;
    const int bottom = FakeEditorPlugin::kChildHeight - 1;
    const struct
    {
        const char* name;
        juce::Point<int> at;
        juce::Colour colour;
    } probes[] = {
        {"editor top left", inEditor(0, 0), editor},
        {"editor bottom right", inEditor(right, bottom), editor},
        {"left of the editor", inEditor(-1, 0), background},
        {"above the editor", inEditor(0, -1), background},
        {"right of the editor", inEditor(right + 1, bottom), background},
        {"below the editor", inEditor(right, bottom + 1), background},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(image.getPixelAt(probe.at.x, probe.at.y), probe.colour) << probe.name;
}

TEST_F(FakeEditorHost, ClicksArriveWithTheirButtonModifiersAndPosition)
{
    struct Expected
    {
        int type;
        unsigned int button;
        unsigned int state; // the modifier and button bits held before the event
    };
    const Modifiers none;
    // X reports the state as it was just before an event. A press therefore lacks its own button's
    // bit and the matching release has it, while modifiers show in both because they are held
    // throughout the click.
    const struct
    {
        const char* name;
        std::function<void(EditorHost&, juce::Point<int>)> act;
        std::vector<Expected> events;
    } cases[] = {
        {"left click", [&](EditorHost& h, auto at) { h.click(at, MouseButton::left, none); },
         {{ButtonPress, 1, 0}, {ButtonRelease, 1, Button1Mask}}},
        {"right click with shift",
         [](EditorHost& h, auto at) { h.click(at, MouseButton::right, {.shift = true}); },
         {{ButtonPress, 3, ShiftMask}, {ButtonRelease, 3, ShiftMask | Button3Mask}}},
        {"middle click with control and alt",
         [](EditorHost& h, auto at) { h.click(at, MouseButton::middle, {.control = true, .alt = true}); },
         {{ButtonPress, 2, ControlMask | Mod1Mask}, {ButtonRelease, 2, ControlMask | Mod1Mask | Button2Mask}}},
        {"double click", [&](EditorHost& h, auto at) { h.doubleClick(at, MouseButton::left, none); },
         {{ButtonPress, 1, 0}, {ButtonRelease, 1, Button1Mask}, {ButtonPress, 1, 0}, {ButtonRelease, 1, Button1Mask}}},
    };

    // Limits the comparison to the bits these cases set, so that another one, such as a lock
    // key's, does not matter.
    const unsigned int watched = ShiftMask | ControlMask | Mod1Mask | Button1Mask | Button2Mask | Button3Mask;
    const juce::Point<int> at = inEditor(50, 40);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The editor stays open from case to case, and its record would otherwise still hold the
        // events of the case before.
        fake().clearEvents();
        c.act(*host, at);
        const int wanted = (int)c.events.size();
        ASSERT_TRUE(host->idleUntil([&] { return fake().countButtonEvents() >= wanted; }, kEventTimeoutMs));
        // The wait above ends as soon as enough events are there. These further passes give
        // surplus ones time to arrive, so that the exact count below can catch them.
        host->idleFor(3 * EditorHost::kIdleIntervalMs);
        std::vector<FakeEditorPlugin::MouseEvent> buttons;
        for (const auto& event : fake().getEvents())
            if (event.type != MotionNotify)
                buttons.push_back(event);
        // Fatal on a mismatch, since the loop uses one index for both lists.
        ASSERT_EQ((int)buttons.size(), wanted);
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            EXPECT_EQ(buttons[i].type, c.events[i].type) << "event " << i;
            EXPECT_EQ(buttons[i].button, c.events[i].button) << "event " << i;
            EXPECT_EQ(buttons[i].state & watched, c.events[i].state) << "event " << i;
            // Event positions are relative to the editor's window, so the host's (70, 70) arrives
            // as (50, 40).
            EXPECT_EQ(buttons[i].x, 50) << "event " << i;
            EXPECT_EQ(buttons[i].y, 40) << "event " << i;
        }
    }
}

TEST_F(FakeEditorHost, DragMovesWithTheButtonHeld)
{
    host->drag(inEditor(10, 20), inEditor(90, 60), MouseButton::left, {});
    // Two button events are the press and the release. Events arrive in order, so by then the
    // motions between them have been read as well.
    ASSERT_TRUE(host->idleUntil([&] { return fake().countButtonEvents() >= 2; }, kEventTimeoutMs));

    const auto& events = fake().getEvents();
    std::vector<FakeEditorPlugin::MouseEvent> held;
    // These point into the fake's own list. That works because no idle pass follows that could add
    // events and move the list's storage.
    const FakeEditorPlugin::MouseEvent* press = nullptr;
    const FakeEditorPlugin::MouseEvent* release = nullptr;
    for (const auto& event : events)
    {
        if (event.type == ButtonPress)
            press = &event;
        else if (event.type == ButtonRelease)
            release = &event;
        else if (press != nullptr && release == nullptr)
            held.push_back(event);
    }
    ASSERT_NE(press, nullptr);
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(juce::Point<int>(press->x, press->y), juce::Point<int>(10, 20));
    EXPECT_EQ(juce::Point<int>(release->x, release->y), juce::Point<int>(90, 60));
    // A single jump to the end point would give one motion; a drag must pass through at least one
    // more place.
    ASSERT_GE(held.size(), 2u);
    for (const auto& motion : held)
        EXPECT_NE(motion.state & Button1Mask, 0u) << "motion at " << motion.x << "," << motion.y;
    EXPECT_EQ(juce::Point<int>(held.back().x, held.back().y), juce::Point<int>(90, 60));
}

TEST_F(FakeEditorHost, FollowsTheEditorsResizeRequests)
{
    std::vector<WindowSize> told;
    host->setResizeListener([&](WindowSize size) { told.push_back(size); });

    // Asked on the UI thread: the window has the size when the request returns.
    host->setParameter(0, 0.5f);
    // At 0.5 this is 400 by 300, and at 1.0, further down, 600 by 450.
    const WindowSize half {FakeEditorPlugin::widthFor(0.5f), FakeEditorPlugin::heightFor(0.5f)};
    EXPECT_EQ(host->getWindowSize(), half);

    // Asked from another thread: the window follows at the next idle.
    vst::AEffect* effect = plugin.getEffect();
    // The join makes sure the request has been made before the idle pass that has to apply it.
    std::thread([effect] { effect->setParameter(effect, 0, 1.0f); }).join();
    host->idle();
    const WindowSize full {FakeEditorPlugin::widthFor(1.0f), FakeEditorPlugin::heightFor(1.0f)};
    EXPECT_EQ(host->getWindowSize(), full);
    // The exact list also shows that neither request was reported twice.
    EXPECT_EQ(told, (std::vector<WindowSize> {half, full}));

    const auto requests = plugin.getRequestLog().getRequests(vst::audioMasterSizeWindow);
    ASSERT_EQ(requests.size(), 2u);
    // The request carries the width as its index and the height as its value.
    EXPECT_EQ(requests[1].index, full.width);
    EXPECT_EQ(requests[1].value, full.height);

    // Reopened, the window takes the rectangle the editor answers now.
    host->close();
    host->setParameter(0, 0.0f);
    ASSERT_TRUE(host->open());
    EXPECT_EQ(host->getWindowSize(), (WindowSize {FakeEditorPlugin::widthFor(0.0f), FakeEditorPlugin::heightFor(0.0f)}));
}

TEST_F(FakeEditorHost, AHostThatRefusesSizesKeepsItsWindowAsItIs)
{
    host->close();
    host->setRefusesSizeRequests(true);
    bool told = false;
    host->setResizeListener([&](WindowSize) { told = true; });
    // Parameter 0 has not been changed yet, so the fake still answers its initial 320 by 240.
    const WindowSize asked {FakeEditorPlugin::kWidth, FakeEditorPlugin::kHeight};
    ASSERT_TRUE(host->open());

    host->setParameter(0, 0.5f);
    // An idle pass is where a postponed resize would happen, so the size is checked after one.
    host->idle();
    EXPECT_EQ(host->getWindowSize(), asked);
    EXPECT_FALSE(told);
    EXPECT_EQ(plugin.getRequestLog().getRequests(vst::audioMasterSizeWindow).size(), 1u) << "the request is still heard";
}

TEST_F(FakeEditorHost, ChildCountShowsWhetherClosingLeavesWindowsBehind)
{
    host->close();
    const int before = host->countChildren();
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        ASSERT_TRUE(host->open());
        host->idle();
        EXPECT_EQ(host->countChildren(), before + 1) << "cycle " << cycle;
        host->close();
        EXPECT_EQ(host->countChildren(), before) << "cycle " << cycle;
    }

    // The counterpart of the loop above: the fake now forgets its window instead of destroying it,
    // so three cycles must leave three more children. This shows that the count would reveal a
    // leak.
    fake().leakWindows();
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        ASSERT_TRUE(host->open());
        host->close();
    }
    EXPECT_EQ(host->countChildren(), before + 3);
}
