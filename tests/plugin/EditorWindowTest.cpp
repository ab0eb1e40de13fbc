#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/BareDisplay.h"
#include "tests/support/BareDisplayClient.h"
#include "tests/support/DesktopAtoms.h"
#include "tests/support/HostErrorHandler.h"
#include "tests/support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

// The host asks for the editor's size, opens it into a window of its own, idles it and closes
// it (under a display).
TEST(PluginEditor, OpensAtItsSizeIdlesAndCloses)
{
    const DesktopAtoms atoms;
    Display* display = XOpenDisplay(nullptr);
    if (!atoms.isAvailable() || display == nullptr)
        GTEST_SKIP() << "no display";
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1010, 687, 0, 0, 0);
    XMapWindow(display, parent);
    XFlush(display);

    ScratchFolders folders;
    HostedInstance instance;
    vst::ERect* rect = nullptr;
    ASSERT_EQ(instance.host.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 1010);
    EXPECT_EQ(rect->bottom - rect->top, 687);

    EXPECT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, (void*)parent), 1);
    for (int i = 0; i < 5; ++i)
        instance.host.dispatch(vst::effEditIdle);
    instance.host.processBlock(256);
    instance.host.dispatch(vst::effEditClose);
    instance.host.dispatch(vst::effEditIdle);
    instance.host.close();

    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

// The host's window goes before the editor is hidden, or was gone before it opened: idling and
// hiding the editor, or the plug-in going with its editor open, leave the host alive, whether
// Xlib's handler or the host's own is in place; the host's handler sees none of the plug-in's
// errors and is in place afterwards.
TEST(PluginEditor, AHostWindowThatIsGoneLeavesTheHostAlive)
{
    ASSERT_TRUE(PrivateDisplay::start()) << "cannot start Xvfb";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    enum class Moment
    {
        beforeOpening,
        afterOpening,
        whileIdling,
        beforeThePluginGoes,
    };
    struct Case
    {
        const char* label;
        Moment destroyed;
    };
    const Case cases[] = {
        {"destroyed before the open", Moment::beforeOpening},
        {"destroyed right after the open", Moment::afterOpening},
        {"destroyed while idling", Moment::whileIdling},
        {"destroyed, then the plug-in goes with its editor open", Moment::beforeThePluginGoes},
    };
    for (const Case& c : cases)
        for (const HostErrorHandler::Kind kind : {HostErrorHandler::Kind::xlibDefault, HostErrorHandler::Kind::counting})
        {
            SCOPED_TRACE(std::string(c.label) + (kind == HostErrorHandler::Kind::counting ? ", host's handler" : ""));
            const HostErrorHandler handler(kind);
            ScratchFolders folders;
            HostedInstance instance;
            const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1010, 687, 0, 0, 0);
            XMapWindow(display, parent);
            XSync(display, False);
            const auto destroyParent = [&] {
                XDestroyWindow(display, parent);
                XSync(display, False);
            };
            const auto idle = [&] {
                for (int i = 0; i < 5; ++i)
                    instance.host.dispatch(vst::effEditIdle);
            };

            if (c.destroyed == Moment::beforeOpening)
                destroyParent();
            instance.host.dispatch(vst::effEditOpen, 0, 0, (void*)parent);
            if (c.destroyed == Moment::afterOpening)
                destroyParent();
            idle();
            if (c.destroyed == Moment::whileIdling || c.destroyed == Moment::beforeThePluginGoes)
                destroyParent();
            idle();
            if (c.destroyed != Moment::beforeThePluginGoes)
                instance.host.dispatch(vst::effEditClose);
            instance.host.close();
            EXPECT_EQ(HostErrorHandler::errors(), 0);
            EXPECT_TRUE(handler.isInPlace());
        }
    XCloseDisplay(display);
}

// On a display without a window manager, where nothing has made the window manager's protocol
// atoms, the editor makes those its window needs, sets them on it, and is shown; the host lives
// with Xlib's handler in place.
TEST(PluginEditor, OnADisplayWithoutAWindowManagerMakesTheAtomsItNeeds)
{
    const BareDisplay bare;
    ASSERT_TRUE(bare.isRunning()) << "cannot start Xvfb";
    const HostErrorHandler handler(HostErrorHandler::Kind::xlibDefault);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    constexpr const char* kNeeded[] = {"WM_PROTOCOLS", "WM_STATE", "_NET_WM_STATE", "_NET_WM_WINDOW_TYPE"};
    for (const char* name : kNeeded)
        ASSERT_EQ(XInternAtom(display, name, True), (Atom)None) << name << " is there already";

    ScratchFolders folders;
    HostedInstance instance;
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1010, 687, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    EXPECT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, (void*)parent), 1);
    for (int i = 0; i < 20; ++i)
    {
        instance.host.dispatch(vst::effEditIdle);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }

    for (const char* name : kNeeded)
        EXPECT_NE(XInternAtom(display, name, True), (Atom)None) << name;
    Window root = 0;
    Window above = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    ASSERT_NE(XQueryTree(display, parent, &root, &above, &children, &count), 0);
    ASSERT_EQ(count, 1u);
    const Window editor = children[0];
    XFree(children);
    Atom* protocols = nullptr;
    int protocolCount = 0;
    EXPECT_NE(XGetWMProtocols(display, editor, &protocols, &protocolCount), 0);
    EXPECT_GE(protocolCount, 2);
    XFree(protocols);

    XWindowAttributes attributes {};
    ASSERT_NE(XGetWindowAttributes(display, editor, &attributes), 0);
    EXPECT_EQ(attributes.map_state, IsViewable);
    XImage* shown = XGetImage(display, editor, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height,
                              AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    std::set<unsigned long> colours;
    for (int y = 0; y < attributes.height; y += 4)
        for (int x = 0; x < attributes.width; x += 4)
            colours.insert(XGetPixel(shown, x, y));
    XDestroyImage(shown);
    EXPECT_GT(colours.size(), 100u) << "the editor is drawn";

    instance.host.dispatch(vst::effEditClose);
    instance.host.close();
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

// A host that opens the editor with or without a window of its own on a display without a window
// manager, shows and hides the Sound MAP through the plug-in's entry (from its UI thread, or from
// another whose changes the editor takes at its next idle), changes the synth mode, which resizes
// the editor's window, and closes the editor or lets the plug-in go with it open: the map's window
// is shown with the window manager's protocols, and the host lives, whether Xlib's handler or its
// own is in place; its own sees none of the plug-in's errors, even when another client has
// destroyed the map's window, so that every request on it fails.
TEST(PluginEditor, ItsWindowsOnADisplayWithoutAWindowManagerLeaveTheHostAlive)
{
    struct Case
    {
        const char* label;
        bool hostWindow;
        bool fromOtherThread;
        bool mapDestroyed;
        bool pluginGoesWithEditorOpen;
        HostErrorHandler::Kind handler;
    };
    using Kind = HostErrorHandler::Kind;
    const Case cases[] = {
        {"no parent, UI thread, editor closed", false, false, false, false, Kind::xlibDefault},
        {"no parent, other thread, plug-in goes", false, true, false, true, Kind::counting},
        {"no parent, UI thread, map destroyed, plug-in goes", false, false, true, true, Kind::xlibDefault},
        {"host window, UI thread, plug-in goes", true, false, false, true, Kind::xlibDefault},
        {"host window, other thread, map destroyed, editor closed", true, true, true, false, Kind::counting},
        {"host window, UI thread, map destroyed, editor closed", true, false, true, false, Kind::counting},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const BareDisplay bare;
        ASSERT_TRUE(bare.isRunning()) << "cannot start Xvfb";
        const HostErrorHandler handler(c.handler);
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        ScratchFolders folders;
        HostedInstance instance;
        vst::AEffect* effect = instance.host.getEffect();
        const auto setParameter = [&](int index, float value) {
            if (c.fromOtherThread)
                std::thread([&] { effect->setParameter(effect, index, value); }).join();
            else
                effect->setParameter(effect, index, value);
        };
        const auto idle = [&](int times) {
            for (int i = 0; i < times; ++i)
            {
                instance.host.dispatch(vst::effEditIdle);
                XSync(display, False);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        };
        const auto mapShown = [&] { return BareDisplayClient::viewableTopLevel(display, "Sound MAP").has_value(); };
        // A busy machine's server may take the plug-in's requests some time after its idle calls.
        const auto idleUntilMapShown = [&](bool shown) {
            for (int i = 0; i < 300 && mapShown() != shown; ++i)
                idle(1);
            return mapShown() == shown;
        };
        Window parent = 0;
        if (c.hostWindow)
        {
            parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1010, 687, 0, 0, 0);
            XMapWindow(display, parent);
            XSync(display, False);
        }

        ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, (void*)parent), 1);
        idle(5);
        setParameter(221, 1.0f);
        idle(5);
        idleUntilMapShown(true);
        const std::optional<Window> map = BareDisplayClient::viewableTopLevel(display, "Sound MAP");
        ASSERT_TRUE(map.has_value()) << "the Sound MAP is shown";
        Atom* protocols = nullptr;
        int protocolCount = 0;
        EXPECT_NE(XGetWMProtocols(display, *map, &protocols, &protocolCount), 0);
        EXPECT_GE(protocolCount, 2);
        XFree(protocols);
        if (c.mapDestroyed)
        {
            XDestroyWindow(display, *map);
            XSync(display, False);
        }
        setParameter(221, 1.0f);
        idle(5);
        EXPECT_TRUE(idleUntilMapShown(false)) << "hidden again";
        setParameter(156, 1.0f);
        idle(40);
        setParameter(221, 1.0f);
        idle(5);
        EXPECT_TRUE(idleUntilMapShown(!c.mapDestroyed)) << "shown again";

        if (!c.pluginGoesWithEditorOpen)
            instance.host.dispatch(vst::effEditClose);
        instance.host.close();
        EXPECT_EQ(HostErrorHandler::errors(), 0);
        EXPECT_TRUE(handler.isInPlace());
        if (parent != 0)
            XDestroyWindow(display, parent);
        XCloseDisplay(display);
    }
}

// The last plug-in of the process takes down what is still on its toolkit's desktop when it goes
// (a tooltip still shown, say): the host lives with Xlib's handler in place, even when another
// client has destroyed that window.
TEST(PluginEditor, AWindowLeftShownGoesWithTheLastPlugInAndTheHostLives)
{
    ASSERT_TRUE(PrivateDisplay::start()) << "cannot start Xvfb";
    const HostErrorHandler handler(HostErrorHandler::Kind::xlibDefault);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    ScratchFolders folders;
    HostedInstance instance;
    instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr);
    // Taken down, and deleted, by the plug-in.
    auto* tip = new juce::TooltipWindow(nullptr, 300);
    tip->displayTip({40, 40}, "still shown");
    instance.host.dispatch(vst::effEditIdle);
    instance.host.dispatch(vst::effEditClose);
    ASSERT_TRUE(tip->isOnDesktop());
    XDestroyWindow(display, (Window)(uintptr_t)tip->getWindowHandle());
    XSync(display, False);
    instance.host.close();
    XCloseDisplay(display);
}
