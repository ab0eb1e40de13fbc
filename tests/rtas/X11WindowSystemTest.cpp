#include "platform/ptsdk/X11WindowSystem.h"
#include "rtas/CEditorHostWindow.h"
#include "tests/rtas/FakeSynthJournal.h"
#include "tests/rtas/WrapperTestSupport.h"
#include "tests/support/HostErrorHandler.h"
#include "tests/support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

using rtastest::fakeSynthFolder;
using rtastest::WrapperHost;

namespace
{

// An id that no client of the server has been given.
constexpr Window kNeverAWindow = 0x1ffffff0;

// The host's connection to the display and its plug-in windows, as large as the fake
// synthesizer's editor.
class HostConnection
{
public:
    HostConnection() : display(XOpenDisplay(nullptr))
    {
    }
    ~HostConnection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }

    HostConnection(const HostConnection&) = delete;
    HostConnection& operator=(const HostConnection&) = delete;

    Window makeWindow()
    {
        const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 400, 300, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        return window;
    }
    void destroy(Window window)
    {
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    unsigned int countChildren(Window window)
    {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return 0;
        XFree(children);
        return count;
    }

    Display* const display;
};

// The wrapper with the fake synthesizer, its editor windows made on the display by the
// platform's own window system.
class X11EditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(displayRunning) << "cannot start Xvfb";
        ASSERT_NE(host.display, nullptr);
        ASSERT_EQ(wrapper.createTypes(), ptsdk::kNoErr);
        ptsdk::setWindowSystem(&windows);
    }

    const bool displayRunning = PrivateDisplay::start();
    WrapperHost wrapper {fakeSynthFolder("recording")};
    HostConnection host;
    X11WindowSystem windows;
};

struct HandlerCase
{
    const char* label;
    HostErrorHandler::Kind kind;
};

constexpr HandlerCase kHandlers[] = {
    {"Xlib's handler", HostErrorHandler::Kind::xlibDefault},
    {"the host's handler", HostErrorHandler::Kind::counting},
};

} // namespace

// The host lives, the opening reports the failure, and the synthesizer's editor is not opened;
// the host's handler sees none of the wrapper's errors and is in place afterwards.
TEST_F(X11EditorWindow, OpeningOnAWindowThatIsNotThereFailsAndTheHostLives)
{
    const Window destroyed = host.makeWindow();
    host.destroy(destroyed);
    struct Case
    {
        const char* label;
        Window parent;
    };
    for (const Case& c : {Case {"a destroyed window", destroyed}, Case {"an id that never was a window", kNeverAWindow}})
        for (const HandlerCase& h : kHandlers)
        {
            SCOPED_TRACE(std::string(c.label) + " with " + h.label);
            HostErrorHandler handler(h.kind);
            FakeSynthJournal::clear();
            auto insert = wrapper.newInsert();
            ASSERT_NE(insert, nullptr);
            ptsdk::ViewPort port {c.parent};

            EXPECT_EQ(insert->setViewPort(&port), X11WindowSystem::kErrorUnknownWindow);
            EXPECT_TRUE(FakeSynthJournal::dispatcherCalls(vst::effEditOpen).empty());
            EXPECT_EQ(CEditorHostWindow::getClassUsers(), 0);
            insert.reset();
            EXPECT_EQ(HostErrorHandler::errors(), 0);
            EXPECT_TRUE(handler.isInPlace());
        }
}

// The host destroys its plug-in window, and with it the editor's child, while the editor is open;
// hiding the editor and removing the insert afterwards leave the host alive, and a new window
// takes the editor again.
TEST_F(X11EditorWindow, AHostWindowDestroyedBeforeTheEditorIsHiddenLeavesTheHostAlive)
{
    for (const HandlerCase& h : kHandlers)
    {
        SCOPED_TRACE(h.label);
        HostErrorHandler handler(h.kind);
        FakeSynthJournal::clear();
        auto insert = wrapper.newInsert();
        ASSERT_NE(insert, nullptr);
        const Window first = host.makeWindow();
        ptsdk::ViewPort port {first};
        ASSERT_EQ(insert->setViewPort(&port), ptsdk::kNoErr);
        EXPECT_EQ(host.countChildren(first), 1u);

        host.destroy(first);
        EXPECT_EQ(insert->setViewPort(nullptr), ptsdk::kNoErr);
        EXPECT_EQ(FakeSynthJournal::dispatcherCalls(vst::effEditClose).size(), 1u);
        EXPECT_EQ(CEditorHostWindow::getClassUsers(), 0);

        const Window second = host.makeWindow();
        port.window = second;
        EXPECT_EQ(insert->setViewPort(&port), ptsdk::kNoErr);
        EXPECT_EQ(host.countChildren(second), 1u);
        host.destroy(second);
        insert.reset();
        EXPECT_EQ(HostErrorHandler::errors(), 0);
        EXPECT_TRUE(handler.isInPlace());
    }
}
