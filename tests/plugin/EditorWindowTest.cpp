#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/DesktopAtoms.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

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
