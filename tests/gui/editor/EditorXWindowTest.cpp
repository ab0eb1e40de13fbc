#include "gui/framework/AFrame.h"
#include "gui/framework/APanel.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/COptionMenu.h"
#include "platform/vstgui/CViewContainer.h"
#include "gui/framework/BitmapCache.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/PrivateDisplay.h"
#include "tests/gui/support/ProbeComponent.h"
#include "tests/support/DesktopAtoms.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

constexpr int kWidth = 1010;
constexpr int kHeight = 687;
// The test control, in root-panel coordinates (the window shows the root 27 pixels down).
constexpr int kProbeX = 300;
constexpr int kProbeY = 200;

// A host window on the test display, with XTest for the pointer.
class XHost
{
public:
    XHost() : display(XOpenDisplay(nullptr))
    {
        if (display == nullptr)
            return;
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
    }

    ~XHost()
    {
        if (display == nullptr)
            return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    bool isAvailable() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return display != nullptr && XTestQueryExtension(display, &event, &error, &major, &minor);
    }

    std::vector<Window> children() const
    {
        Window root = 0, parent = 0;
        Window* list = nullptr;
        unsigned int count = 0;
        std::vector<Window> result;
        if (XQueryTree(display, window, &root, &parent, &list, &count) != 0)
        {
            result.assign(list, list + count);
            XFree(list);
        }
        return result;
    }

    juce::Image grab(Window source) const
    {
        XSync(display, False);
        XImage* image = XGetImage(display, source, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        juce::Image result(juce::Image::ARGB, kWidth, kHeight, true);
        if (image == nullptr)
            return result;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const unsigned long pixel = XGetPixel(image, x, y);
                result.setPixelAt(x, y, juce::Colour((juce::uint8)((pixel & image->red_mask) >> 16),
                                                     (juce::uint8)((pixel & image->green_mask) >> 8),
                                                     (juce::uint8)(pixel & image->blue_mask)));
            }
        XDestroyImage(image);
        return result;
    }

    void pointerTo(int x, int y) const
    {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XFlush(display);
    }

    void button(unsigned int number, bool press) const
    {
        XTestFakeButtonEvent(display, number, press ? True : False, CurrentTime);
        XFlush(display);
    }

    Display* display;
    Window window = 0;
};

// The tree both windows show: the toolbar strip above a root panel with a probe, a label and a
// few outlines.
class TestPanel : public SolidPanel
{
public:
    TestPanel() : SolidPanel({32, 36, 44, 255}, kWidth, kHeight - 27)
    {
        probe = new ProbeComponent(kProbeX, kProbeY, 80, 50, {220, 90, 40, 255});
        add(probe);
        add(new ProbeComponent(600, 300, 1, 200, {240, 240, 240, 255}));
    }

    void drawForeground(CDrawContext* context, const CRect&, const CPoint&, int) override
    {
        context->setFrameColor({200, 200, 120, 255});
        context->drawRect({20, 20, 220, 100}, kDrawStroked);
        context->setFontColor(kWhiteCColor);
        context->setFont(kNormalFont, 12, kBoldFace);
        context->drawString("Vanthor-V2 frame", {30, 40, 210, 60}, false, kLeftText);
        context->drawArc({700, 100, 900, 260}, 90.0f, 180.0f);
    }

    ProbeComponent* probe;
};

// Idles the editor as a host does, every 16 ms, until done says so or the time is up.
bool idleUntil(HostedInstance& instance, const std::function<bool()>& done, int timeoutMs = 3000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        instance.host.dispatch(vst::effEditIdle);
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return false;
}

TestPanel* installTestPanel(VanthorEditor& editor)
{
    AFrame* panelFrame = editor.getAFrame();
    delete panelFrame->getRoot();
    auto* panel = new TestPanel;
    panelFrame->setRoot(panel);
    return panel;
}

// Each test runs on a display server of its own program, so the pointer it moves and the window
// it grabs are nobody else's.
struct EditorXWindowTest : ::testing::Test
{
    void SetUp() override
    {
        if (display == nullptr || !atoms.isAvailable() || !host.isAvailable())
            GTEST_SKIP() << "no display server with XTest";
    }

    PrivateDisplay* display = PrivateDisplay::get();
    DesktopAtoms atoms;
    XHost host;
    ScratchFolders folders;
};

} // namespace

TEST_F(EditorXWindowTest, TheWindowShowsExactlyTheHeadlessRenderOfTheSameTree)
{
    HostedInstance instance;
    putPlainPicture(128, kWidth, 27, juce::Colour(90, 70, 50));
    VanthorEditor& editor = editorOf(instance);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, (void*)host.window), 1);
    installTestPanel(editor);
    ASSERT_EQ(host.children().size(), 1u);
    const Window child = host.children()[0];

    // The same tree with no window.
    juce::Image expected;
    {
        CFrame* frame = new CFrame({0, 0, kWidth, kHeight}, nullptr, nullptr);
        frame->addView(new CViewContainer({0, 0, kWidth, 27}, frame, BitmapCache::getBitmap(128)));
        auto* panelFrame = new AFrame({0, 27, kWidth, kHeight}, nullptr, 0, nullptr, {0, 0}, frame, nullptr, nullptr);
        panelFrame->setRoot(new TestPanel);
        frame->addView(panelFrame);
        panelFrame->idleAt(0, 0);
        frame->idle();
        expected = frame->render().createCopy();
        frame->forget();
    }
    writeTestPicture(expected, "editor-window-headless");

    juce::Image shown;
    const bool same = idleUntil(instance, [&] {
        shown = host.grab(child);
        return samePixels(shown, expected);
    });
    writeTestPicture(shown, "editor-window-grab");
    EXPECT_TRUE(same) << "the window grab differs from the headless render";
    instance.host.dispatch(vst::effEditClose);
}

TEST_F(EditorXWindowTest, ClicksReachTheTestControlWithTheirButtonBits)
{
    HostedInstance instance;
    VanthorEditor& editor = editorOf(instance);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, (void*)host.window), 1);
    TestPanel* panel = installTestPanel(editor);
    ProbeComponent* probe = panel->probe;
    idleUntil(instance, [] { return false; }, 200);

    const int x = kProbeX + 10;
    const int y = 27 + kProbeY + 10;
    host.pointerTo(x, y);

    struct Case
    {
        const char* label;
        unsigned int button;
        int clicks;
        long expected;
    };
    const Case cases[] = {
        {"left", 1, 1, kLButton},
        {"right", 3, 1, kRButton},
        {"double", 1, 2, kLButton | kDoubleClick},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Clicks far apart in time are single clicks.
        idleUntil(instance, [] { return false; }, 700);
        probe->downs.clear();
        for (int i = 0; i < c.clicks; ++i)
        {
            host.button(c.button, true);
            host.button(c.button, false);
            ASSERT_TRUE(idleUntil(instance, [&] { return (int)probe->downs.size() > i; }));
        }
        EXPECT_EQ(probe->downs.back().buttons, c.expected);
        EXPECT_EQ(probe->downs.back().x, 10);
        EXPECT_EQ(probe->downs.back().y, 10);
    }
    instance.host.dispatch(vst::effEditClose);
}

TEST_F(EditorXWindowTest, TwentyOpenCloseCyclesLeaveTheHostWindowAsItWas)
{
    HostedInstance instance;
    const std::vector<Window> before = host.children();
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        SCOPED_TRACE(cycle);
        ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, (void*)host.window), 1);
        EXPECT_EQ(host.children().size(), before.size() + 1);
        for (int i = 0; i < 3; ++i)
            instance.host.dispatch(vst::effEditIdle);
        instance.host.dispatch(vst::effEditClose);
        EXPECT_EQ(host.children(), before);
    }
}

TEST_F(EditorXWindowTest, ClosingWithAMenuOpenIsSafe)
{
    HostedInstance instance;
    VanthorEditor& editor = editorOf(instance);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, (void*)host.window), 1);
    auto* menu = new COptionMenu({100, 100, 140, 120}, nullptr, 193);
    for (const char* entry : {"All", " 1", " 2"})
        menu->addEntry(entry);
    editor.getAFrame()->showOptionMenu(menu);
    const bool shown = idleUntil(instance, [] {
        auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();
        return modal != nullptr && modal->getNumModalComponents() > 0;
    });
    EXPECT_TRUE(shown) << "the popup did not come up";
    instance.host.dispatch(vst::effEditClose);
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
    menu->forget();

    // A late answer of the dismissed popup finds nothing to call.
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, (void*)host.window), 1);
    idleUntil(instance, [] { return false; }, 200);
    instance.host.dispatch(vst::effEditClose);
    EXPECT_TRUE(host.children().empty());
}
