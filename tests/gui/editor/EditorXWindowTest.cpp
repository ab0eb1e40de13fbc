#include "gui/editor/VanthorBar.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VanthorPanel.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/APanel.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/COptionMenu.h"
#include "platform/vstgui/CViewContainer.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"
#include "tests/support/PrivateDisplay.h"
#include "tools/editorhost/EditorHost.h"

#include <gtest/gtest.h>

#include <memory>

using editorhost::EditorHost;
using editorhost::MouseButton;
using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

constexpr int kWidth = 1010;
constexpr int kHeight = 687;
// The test control, in root-panel coordinates (the window shows the root 27 pixels down).
constexpr int kProbeX = 300;
constexpr int kProbeY = 200;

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

TestPanel* installTestPanel(VanthorEditor& editor)
{
    AFrame* panelFrame = editor.getAFrame();
    delete panelFrame->getRoot();
    auto* panel = new TestPanel;
    panelFrame->setRoot(panel);
    return panel;
}

constexpr int kTimeoutMs = 5000;

// The plug-in's editor in the editor host's window, on a display server of the test program's
// own, so the pointer it moves and the window it grabs are nobody else's.
struct EditorXWindowTest : ::testing::Test
{
    void SetUp() override
    {
        if (!PrivateDisplay::start())
            GTEST_SKIP() << "no display server of our own";
        instance = std::make_unique<HostedInstance>();
        host = std::make_unique<EditorHost>(instance->host);
        if (!host->hasDisplay() || !host->getPointer().isAvailable())
            GTEST_SKIP() << "no display with XTest";
    }

    void TearDown() override
    {
        host.reset();
        instance.reset();
    }

    VanthorEditor& editor() { return editorOf(*instance); }

    ScratchFolders folders;
    std::unique_ptr<HostedInstance> instance;
    std::unique_ptr<EditorHost> host;
};

} // namespace

TEST_F(EditorXWindowTest, TheWindowShowsExactlyTheHeadlessRenderOfTheSameTree)
{
    putPlainPicture(128, kWidth, 27, juce::Colour(90, 70, 50));
    ASSERT_TRUE(host->open()) << host->getError();
    installTestPanel(editor());

    // The same tree with no window.
    juce::Image expected;
    {
        CFrame* frame = new CFrame({0, 0, kWidth, kHeight}, nullptr, nullptr);
        // A toolbar of its own on the editor's bridges shows what the editor's toolbar shows.
        frame->addView(new VanthorBar({0, 0, kWidth, 27}, frame, BitmapCache::getBitmap(128),
                                      editor().getParameterBridge(), editor().getGuiInterface()));
        auto* panelFrame = new AFrame({0, 27, kWidth, kHeight}, nullptr, 0, nullptr, {0, 0}, frame, nullptr, nullptr);
        panelFrame->setRoot(new TestPanel);
        frame->addView(panelFrame);
        panelFrame->idleAt(0, 0);
        frame->idle();
        expected = frame->render().createCopy();
        frame->forget();
        editor().getGuiInterface()->setPresetModifListener(editor().getToolbar());
    }
    writeTestPicture(expected, "editor-window-headless");

    juce::Image shown;
    const bool same = host->idleUntil([&] { return samePixels(shown = host->grab(), expected); }, kTimeoutMs);
    writeTestPicture(shown, "editor-window-grab");
    EXPECT_TRUE(same) << "the window grab differs from the headless render";
    host->close();
}

TEST_F(EditorXWindowTest, ClicksReachTheTestControlWithTheirButtonBits)
{
    ASSERT_TRUE(host->open()) << host->getError();
    ProbeComponent* probe = installTestPanel(editor())->probe;
    const juce::Point<int> point {kProbeX + 10, 27 + kProbeY + 10};
    struct Case
    {
        const char* label;
        MouseButton button;
        bool twice;
        long expected;
    };
    const Case cases[] = {
        {"left", MouseButton::left, false, kLButton},
        {"right", MouseButton::right, false, kRButton},
        {"double", MouseButton::left, true, kLButton | kDoubleClick},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Clicks far apart in time are single clicks.
        host->idleFor(700);
        probe->downs.clear();
        if (c.twice)
            host->doubleClick(point, c.button, {});
        else
            host->click(point, c.button, {});
        const size_t downs = c.twice ? 2 : 1;
        ASSERT_TRUE(host->idleUntil([&] { return probe->downs.size() >= downs; }, kTimeoutMs));
        EXPECT_EQ(probe->downs.back().buttons, c.expected);
        EXPECT_EQ(probe->downs.back().x, 10);
        EXPECT_EQ(probe->downs.back().y, 10);
        ASSERT_TRUE(host->idleUntil([&] { return probe->ups.size() >= downs; }, kTimeoutMs));
        EXPECT_EQ(probe->ups.back().buttons & (kLButton | kRButton), c.expected & (kLButton | kRButton));
        probe->ups.clear();
    }
    host->close();
}

TEST_F(EditorXWindowTest, TwentyOpenCloseCyclesLeaveTheHostWindowAsItWas)
{
    ASSERT_TRUE(host->open()) << host->getError();
    host->close();
    const int before = host->countChildren();
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(host->open()) << host->getError();
        EXPECT_TRUE(host->idleUntil([&] { return host->countChildren() == before + 1; }, kTimeoutMs));
        host->idleFor(3 * EditorHost::kIdleIntervalMs);
        host->close();
        EXPECT_EQ(host->countChildren(), before);
    }
}

TEST_F(EditorXWindowTest, ClosingWithAMenuOpenIsSafe)
{
    ASSERT_TRUE(host->open()) << host->getError();
    host->idleFor(3 * EditorHost::kIdleIntervalMs);
    const int children = host->countChildren();
    auto* menu = new COptionMenu({100, 100, 140, 120}, nullptr, 193);
    for (const char* entry : {"All", " 1", " 2"})
        menu->addEntry(entry);
    editor().getAFrame()->showOptionMenu(menu);
    EXPECT_TRUE(host->idleUntil(
        [] {
            auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();
            return modal != nullptr && modal->getNumModalComponents() > 0;
        },
        kTimeoutMs))
        << "the popup did not come up";
    host->close();
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
    menu->forget();

    // A late answer of the dismissed popup finds nothing to call.
    ASSERT_TRUE(host->open()) << host->getError();
    host->idleFor(200);
    host->close();
    EXPECT_EQ(host->countChildren(), children - 1);
}

namespace
{

// The editor's panel tree in one mode with no window: the toolbar and the main panel on bridges
// of their own over the same plug-in, the frame as tall as the mode's window.
juce::Image renderLayout(VanthorV& plugin, int mode, juce::Point<int> mouse)
{
    VanthorInterface model(&plugin);
    VanthorGuiInterface looks;
    model.setGuiInterface(&looks);
    looks.setInstrumentInterface(&model);
    CFrame* frame = new CFrame({0, 0, kWidth, kHeight}, nullptr, nullptr);
    frame->addView(new VanthorBar({0, 0, kWidth, 27}, frame, BitmapCache::getBitmap(128), &model, &looks));
    auto* panelFrame = new AFrame({0, 27, kWidth, kHeight}, nullptr, 0, nullptr, {0, 0}, frame, nullptr, &looks);
    auto* panel = new VanthorPanel(panelFrame, &model, &looks);
    frame->addView(panelFrame);
    panel->setMode(mode, false);
    panelFrame->idleAt(mouse.x, mouse.y);
    frame->idle();
    juce::Image image = frame->render().createCopy();
    frame->forget();
    return image;
}

bool settledIn(VanthorEditor& editor, int mode)
{
    VanthorPanel* panel = editor.getPanel();
    return panel != nullptr && panel->getMode() == mode && !panel->isAnimating();
}

} // namespace

// The whole editor in the host's window: a knob drag reaches the plug-in and the host, a
// control-surface highlight shows on its control, and the toolbar's VS mode button plays the
// transition, shrinks the host window and leaves the VS layout on screen.
TEST_F(EditorXWindowTest, TheToolbarsModeButtonShrinksTheWindowToTheVsLayout)
{
    constexpr int kCutoff = 17;
    constexpr int kTransitionTimeoutMs = 10000;
    instance->plugin().setParameter(217, 1.0f);
    instance->plugin().setParameter(218, 1.0f);
    instance->plugin().setParameter(156, 2.0f);
    ASSERT_TRUE(host->open()) << host->getError();
    ASSERT_TRUE(host->idleUntil([&] { return settledIn(editor(), 2); }, kTimeoutMs));
    EXPECT_EQ(host->getWindowSize().height, kHeight);

    // The Van5 section's cutoff knob at (592, 296) of the main panel, shown 27 rows down.
    instance->host.getRequestLog().clear();
    const float before = instance->plugin().getParameter(kCutoff);
    const juce::Point<int> knob {592 + 12, 296 + 27 + 13};
    host->drag(knob, knob.translated(0, -40), MouseButton::left, {});
    EXPECT_TRUE(host->idleUntil([&] { return instance->plugin().getParameter(kCutoff) > before; }, kTimeoutMs));
    bool automated = false;
    for (const auto& request : instance->host.getRequestLog().getRequests(vst::audioMasterAutomate))
        automated = automated || request.index == kCutoff;
    EXPECT_TRUE(automated) << "the host's automation log has the cutoff";

    // Parameter 3's knob at (282, 350): a green frame from its top-left corner.
    const auto cornerOfParameter3 = [&] { return host->grab().getPixelAt(282, 350 + 27); };
    const juce::Colour green(0, 255, 0);
    EXPECT_NE(cornerOfParameter3(), green);
    host->setParameter(100003, 2.0f);
    EXPECT_TRUE(host->idleUntil([&] { return cornerOfParameter3() == green; }, kTimeoutMs));
    host->setParameter(100003, -1.0f);
    EXPECT_TRUE(host->idleUntil([&] { return cornerOfParameter3() != green; }, kTimeoutMs));

    host->click({911, 13}, MouseButton::left, {});
    const juce::Point<int> away {kWidth + 100, kHeight + 100};
    host->moveTo(away);
    ASSERT_TRUE(host->idleUntil([&] { return settledIn(editor(), 1); }, kTransitionTimeoutMs));
    EXPECT_EQ(host->getWindowSize().width, kWidth);
    EXPECT_EQ(host->getWindowSize().height, 507);

    const juce::Image expected = renderLayout(instance->plugin(), 1, away);
    writeTestPicture(expected, "editor-vs-headless");
    juce::Image shown;
    const bool same = host->idleUntil([&] { return samePixels(shown = host->grab(), expected); }, kTimeoutMs);
    writeTestPicture(shown, "editor-vs-grab");
    EXPECT_TRUE(same) << "the window grab differs from the headless render of the VS layout";
    host->close();
}
