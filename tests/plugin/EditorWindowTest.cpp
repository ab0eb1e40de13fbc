#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/DesktopAtoms.h"
#include "tests/support/HostErrorHandler.h"
#include "tests/support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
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

namespace
{

// Points DISPLAY and XAUTHORITY at another server for the life of the object.
class DisplayInUse
{
public:
    explicit DisplayInUse(const PrivateDisplay::Address& address)
        : display(valueOf(std::getenv("DISPLAY"))), authority(valueOf(std::getenv("XAUTHORITY")))
    {
        setenv("DISPLAY", address.display.c_str(), 1);
        setenv("XAUTHORITY", address.authority.c_str(), 1);
    }
    ~DisplayInUse()
    {
        restore("DISPLAY", display);
        restore("XAUTHORITY", authority);
    }

private:
    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    static std::optional<std::string> valueOf(const char* text)
    {
        return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
    }

    std::optional<std::string> display;
    std::optional<std::string> authority;
};

} // namespace

// On a display without a window manager, where nothing has made the window manager's protocol
// atoms, the editor makes those its window needs, sets them on it, and is shown; the host lives
// with Xlib's handler in place.
TEST(PluginEditor, OnADisplayWithoutAWindowManagerMakesTheAtomsItNeeds)
{
    const PrivateDisplay::Address bare = PrivateDisplay::startBare();
    ASSERT_FALSE(bare.display.empty()) << "cannot start Xvfb";
    const DisplayInUse inUse(bare);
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
