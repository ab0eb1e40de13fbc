#include "tests/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

// The host asks for the editor's size, opens it into a window of its own, idles it and closes
// it (under a display).
TEST(PluginEditor, OpensAtItsSizeIdlesAndCloses)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        GTEST_SKIP() << "no display";
    // The bare test server runs no window manager, so the protocol atoms that a desktop always
    // has are made here, before the GUI layer reads them.
    for (const char* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                             "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                             "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                             "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_WINDOW_TYPE_NORMAL"})
        XInternAtom(display, name, False);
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
