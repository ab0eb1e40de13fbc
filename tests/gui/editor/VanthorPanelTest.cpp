/*
 * Opens the plug-in's editor through a hosted instance and checks how its main panel changes
 * between the Van5, VS and Hybrid layouts, which are modes 0, 1 and 2. MainPanelTest sets
 * parameters, opens the editor and idles it in 40 ms steps of a fake clock, so a run advances only
 * when a test moves the time. The panel's animations and sub-panels are turned into short texts,
 * which are traced tick by tick together with the window sizes asked of the host and compared with
 * expected lists. Other tests compare rendered pixels or ask which pictures are decoded.
 */
#include "gui/editor/EffectTab.h"
#include "gui/editor/KeybPanel.h"
#include "gui/editor/VSPanel.h"
#include "gui/editor/Van5Panel.h"
#include "gui/editor/VanthorAboutWindow.h"
#include "gui/editor/VanthorFxEditWindow.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorPanel.h"
#include "gui/framework/ABitmapAnim.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/ATabbedPanel.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/TreeDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

constexpr int kMode = 156;
constexpr int kAnimations = 217;
constexpr int kResize = 218;
// One editor idle: a little more than the 34 ms between redraw passes.
constexpr int kTickMs = 40;

// The editor of a hosted instance opened in one mode, driven idle by idle on a clock of the
// test's own.
class MainPanelTest : public ::testing::Test
{
public:
    // The editor's window as drawn, with the panel offset it showed.
    struct Shot
    {
        juce::Image image;
        int offset;
    };

protected:
    // Closes the editor that a test left open, also after a failed assertion, so the instance is
    // not destroyed with its editor open. The panel pointer is null once the editor is closed, so
    // a test that closed its own does not close it twice.
    void TearDown() override
    {
        if (editor().getPanel() != nullptr)
            instance.host.dispatch(vst::effEditClose);
    }

    VanthorEditor& editor() { return editorOf(instance); }
    VanthorPanel& panel() { return *editor().getPanel(); }

    // The preferences are written before the editor opens, so the first layout already follows
    // them. A failed assertion in here returns from this function only; the calling test goes on.
    void open(int mode, bool animations = true, bool resize = true)
    {
        instance.plugin().setParameter(kAnimations, animations ? 1.0f : 0.0f);
        instance.plugin().setParameter(kResize, resize ? 1.0f : 0.0f);
        instance.plugin().setParameter(kMode, (float)mode);
        ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
        // The first idle hands the mode to the panel, the second applies it.
        tick();
        tick();
    }

    void tick()
    {
        clock.advance(kTickMs);
        instance.host.dispatch(vst::effEditIdle);
    }

    // The host window sizes asked for since the last call.
    std::vector<std::string> takeSizes()
    {
        // The request carries the width in its index and the height in its value. Clearing the log
        // makes each request count once, so a caller interested only in later requests calls this
        // first and drops the result.
        std::vector<std::string> sizes;
        for (const auto& request : instance.host.getRequestLog().getRequests(vst::audioMasterSizeWindow))
            sizes.push_back(std::to_string(request.index) + "x" + std::to_string(request.value));
        instance.host.getRequestLog().clear();
        return sizes;
    }

    // What the panel shows: the shown animations with their frames, then the sub-panels in
    // its child list (each once), as "C12 {v5 kb}" or "- {vs kb}".
    std::string shown()
    {
        std::string frames;
        // The letters follow this order: A is Van5-Hybrid, B is VS-Hybrid, C is Van5-VS and D is
        // the Hybrid settle. An animation counts only when it is shown and also in the child list;
        // two at once are joined, as in "A8+D3".
        const VanthorPanel::Transition order[] = {VanthorPanel::kVan5Hybrid, VanthorPanel::kVsHybrid,
                                                  VanthorPanel::kVan5Vs, VanthorPanel::kHybridSettle};
        const char* letters = "ABCD";
        for (int i = 0; i < 4; ++i)
        {
            ABitmapAnim* animation = panel().getAnimation(order[i]);
            if (animation->isShown() && panel().contains(animation))
                frames += (frames.empty() ? "" : "+") + std::string(1, letters[i])
                          + std::to_string(animation->getCurrentFrame());
        }
        std::string panels;
        const std::pair<AComponent*, const char*> subPanels[] = {{panel().getHybridVsPanel(), "hyb"},
                                                                 {panel().getVan5Panel(), "v5"},
                                                                 {panel().getVsPanel(), "vs"},
                                                                 {panel().getKeybPanel(), "kb"}};
        for (const auto& [component, name] : subPanels)
            if (panel().contains(component))
                panels += (panels.empty() ? "" : " ") + std::string(name);
        return (frames.empty() ? "-" : frames) + " {" + panels + "}";
    }

    // Ticks until the panel has settled (at most 10 s), writing down every change of what it
    // shows and every host window size asked for, tick by tick.
    std::vector<std::string> traceUntilSettled()
    {
        std::vector<std::string> trace;
        std::string last;
        for (int i = 0; i < 10000 / kTickMs; ++i)
        {
            tick();
            std::string now = shown();
            for (const std::string& size : takeSizes())
                now += " @" + size;
            if (now != last)
                trace.push_back(now);
            // Only the view is remembered, without the sizes. A size request therefore makes a
            // line of its own even when the view stays the same, and the quiet tick after it does
            // not count as another change. The loop runs at least two ticks, so a change without
            // animation is also seen to stay.
            last = shown();
            if (!panel().isAnimating() && i > 0)
                break;
        }
        return trace;
    }

    // The copy detaches the shot from the window image, which a later render may draw over. The
    // offset is taken with it because the panel can move between two shots.
    Shot shoot() { return {editor().getFrame()->render().createCopy(), panel().getPanelOffset()}; }

    ScratchFolders folders;
    FakeClock clock;
    HostedInstance instance;
};

// Window rows above the panel: 27 + 660 = 687 is the height with the whole panel, and 687 - 180 =
// 507 the height when its first 180 rows are hidden.
constexpr int kToolbarRows = 27;

// The pixels that differ between two shots of the main panel, over the panel rows both show.
int differentPixels(const MainPanelTest::Shot& a, const MainPanelTest::Shot& b)
{
    // A panel row sits at image row 27 + row - offset. With offsets 180 and 0 the loop starts at
    // row 180, which is image row 27 in the first shot and 207 in the second. Rows that only one
    // shot shows are left out.
    int different = 0;
    for (int row = std::max(a.offset, b.offset); row < 660; ++row)
        for (int x = 0; x < 1010; ++x)
            different += a.image.getPixelAt(x, kToolbarRows + row - a.offset) != b.image.getPixelAt(x, kToolbarRows + row - b.offset)
                             ? 1
                             : 0;
    return different;
}

// Frames from..to of one animation, each with the same panels.
std::vector<std::string> frames(char animation, int from, int to, const std::string& panels)
{
    // Runs go both ways and include both ends: 12 to 11 gives two lines. The end is tested after
    // the line is added, so equal ends give one line and a falling run stops at its last frame.
    std::vector<std::string> lines;
    const int step = from <= to ? 1 : -1;
    for (int f = from;; f += step)
    {
        lines.push_back(std::string(1, animation) + std::to_string(f) + " " + panels);
        if (f == to)
            break;
    }
    return lines;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::string> line(const std::string& text)
{
    return {text};
}

} // namespace

TEST_F(MainPanelTest, TheFirstModeIsAppliedWithoutAnimationAndSizesTheWindow)
{
    struct Case
    {
        int mode;
        const char* shows;
        int offset;
        const char* size;
    };
    const Case cases[] = {
        {0, "- {v5 kb}", 180, "1010x507"},
        {1, "- {vs kb}", 180, "1010x507"},
        {2, "- {hyb v5 kb}", 0, "1010x687"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        takeSizes();
        open(c.mode);
        EXPECT_EQ(panel().getMode(), c.mode);
        EXPECT_FALSE(panel().isAnimating());
        EXPECT_EQ(shown(), c.shows);
        EXPECT_EQ(panel().getPanelOffset(), c.offset);
        EXPECT_EQ(editor().getAFrame()->getViewOffset(), c.offset);
        EXPECT_EQ(takeSizes(), std::vector<std::string> {c.size});
        vst::ERect* rect = nullptr;
        instance.host.dispatch(vst::effEditGetRect, 0, 0, &rect);
        EXPECT_EQ(std::to_string(rect->right - rect->left) + "x" + std::to_string(rect->bottom - rect->top), c.size)
            << "a host asking again gets the current size";
        instance.host.dispatch(vst::effEditClose);
    }
}

TEST_F(MainPanelTest, EachTransitionPlaysItsFramesMovesThePanelsAndSizesTheWindowAtItsMoment)
{
    const std::string van5 = "{v5 kb}";
    const std::string kb = "{kb}";
    const std::string hybrid = "{hyb v5 kb}";
    struct Case
    {
        int from;
        int to;
        std::vector<std::string> trace;
    };
    // A panel stays while its part of the layout does not move: every run begins and ends on
    // the live panels.
    const std::string vs = "{vs kb}";
    // From 0 to 1, C12 and C11 play with the live Van5 panel still in place, from C10 to C1 only
    // the KeybPanel stays, at C0 the VS panel is in, and then the picture goes. Changes to Hybrid
    // end with D0 to D3, changes from it begin with D3 to D0. The window grows with the first
    // frame and shrinks only after the last, so the taller layout has its rows for the whole run.
    const Case cases[] = {
        {0, 1, frames('C', 12, 11, van5) + frames('C', 10, 1, kb) + line("C0 " + vs) + line("- " + vs)},
        {1, 0, line("C0 " + vs) + frames('C', 1, 10, kb) + frames('C', 11, 12, van5) + line("- {v5 kb}")},
        {0, 2,
         line("A0 {v5 kb} @1010x687") + frames('A', 1, 15, van5) + line("A16 " + hybrid) + frames('D', 0, 3, hybrid)
             + line("- " + hybrid)},
        {2, 0,
         frames('D', 3, 0, hybrid) + line("A16 " + hybrid) + frames('A', 15, 0, van5) + line("- {v5 kb} @1010x507")},
        {1, 2,
         line("B6 " + vs + " @1010x687") + frames('B', 5, 1, kb) + line("B0 " + hybrid) + frames('D', 0, 3, hybrid)
             + line("- " + hybrid)},
        {2, 1, frames('D', 3, 0, hybrid) + line("B0 " + hybrid) + frames('B', 1, 5, kb) + line("B6 " + vs) + line("- " + vs + " @1010x507")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        open(c.from);
        takeSizes();
        instance.plugin().setParameter(kMode, (float)c.to);
        EXPECT_EQ(traceUntilSettled(), c.trace);
        EXPECT_EQ(panel().getMode(), c.to);
        EXPECT_EQ(panel().getPanelOffset(), c.to == 2 ? 0 : 180);
        instance.host.dispatch(vst::effEditClose);
    }
}

TEST_F(MainPanelTest, WithoutAnimationsAChangeShowsTheNewLayoutAtOnce)
{
    open(0, false);
    takeSizes();
    instance.plugin().setParameter(kMode, 2.0f);
    // One line covers the whole change: layout and size arrive in the first tick, and the second
    // tick, which traceUntilSettled() runs in any case, adds nothing.
    EXPECT_EQ(traceUntilSettled(), std::vector<std::string> {"- {hyb v5 kb} @1010x687"});
    instance.plugin().setParameter(kMode, 1.0f);
    EXPECT_EQ(traceUntilSettled(), std::vector<std::string> {"- {vs kb} @1010x507"});
}

TEST_F(MainPanelTest, AChangeDuringATransitionStartsFromTheNewCurrentModeAndLetsTheRunningOneFinish)
{
    open(0);
    instance.plugin().setParameter(kMode, 2.0f);
    ABitmapAnim* van5Hybrid = panel().getAnimation(VanthorPanel::kVan5Hybrid);
    // The frames of this run rise from 0 to 16, so the loop leaves it about half way, with the
    // panel's mode already at 2. The next request is therefore a change from Hybrid to VS and
    // starts with D while A plays on.
    while (van5Hybrid->getCurrentFrame() < 8)
        tick();
    takeSizes();
    instance.plugin().setParameter(kMode, 1.0f);
    tick();
    EXPECT_EQ(panel().getMode(), 1);
    EXPECT_TRUE(van5Hybrid->isPlaying()) << "the running animation keeps its run";
    EXPECT_TRUE(panel().contains(van5Hybrid));
    EXPECT_TRUE(panel().getAnimation(VanthorPanel::kHybridSettle)->isPlaying()) << "Hybrid -> VS starts";

    const std::vector<std::string> trace = traceUntilSettled();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), "- {vs kb} @1010x507");
    for (int t = 0; t < VanthorPanel::kTransitionCount; ++t)
        EXPECT_FALSE(panel().getAnimation((VanthorPanel::Transition)t)->isShown());
    EXPECT_EQ(panel().getPanelOffset(), 180);
}

TEST_F(MainPanelTest, TheResizePreferenceIsTakenOnlyAtTheNextChange)
{
    open(0);
    takeSizes();
    instance.plugin().setParameter(kResize, 0.0f);
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_TRUE(takeSizes().empty());
    EXPECT_EQ(panel().getPanelOffset(), 180);

    instance.plugin().setParameter(kMode, 1.0f);
    const std::vector<std::string> trace = traceUntilSettled();
    ASSERT_FALSE(trace.empty());
    // A change from 0 to 1 asks for no size while the preference stays the same. This one takes up
    // the new setting, so the window grows to 687 rows with the first frame and the offset falls
    // from 180 to 0. The way back shrinks it with the last line.
    EXPECT_EQ(trace.front(), "C12 {v5 kb} @1010x687");
    EXPECT_EQ(trace.back(), "- {vs kb}");
    EXPECT_EQ(panel().getPanelOffset(), 0);

    instance.plugin().setParameter(kResize, 1.0f);
    tick();
    EXPECT_TRUE(takeSizes().empty());
    instance.plugin().setParameter(kMode, 0.0f);
    const std::vector<std::string> back = traceUntilSettled();
    EXPECT_EQ(back.front(), "C0 {vs kb}");
    EXPECT_EQ(back.back(), "- {v5 kb} @1010x507");
}

TEST_F(MainPanelTest, ALateTickThatEndsARunOnItsLastFrameStillSettles)
{
    open(1);
    instance.plugin().setParameter(kMode, 2.0f);
    ABitmapAnim* vsHybrid = panel().getAnimation(VanthorPanel::kVsHybrid);
    // This run falls from 6 to 0, so frame 1 is the last before its end. The pause makes one tick
    // do two jobs: reach frame 0, where the Hybrid panels come in, and end the run. The view goes
    // from B1 straight to D0, and no tick shows B0.
    while (vsHybrid->getCurrentFrame() != 1)
        tick();
    // The host stops idling for a while: the next tick reaches frame 0 and ends the run.
    clock.advance(2000);
    tick();
    EXPECT_EQ(shown(), "D0 {hyb v5 kb}");
    const std::vector<std::string> trace = traceUntilSettled();
    EXPECT_EQ(trace.back(), "- {hyb v5 kb}");
    EXPECT_FALSE(panel().isAnimating());
}

TEST_F(MainPanelTest, AModeOutsideTheRangeShowsTheNearestMode)
{
    struct Case
    {
        float value;
        int mode;
    };
    // Values are held within 0..2 and cut to a whole number, not rounded: 1.9 gives 1. NaN
    // compares false with every number, so a range check alone does not settle it; the expected
    // mode for it is 0.
    const Case cases[] = {{7.0f, 2}, {-3.0f, 0}, {NAN, 0}, {1.9f, 1}, {2.5f, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        instance.plugin().setParameter(kMode, c.value);
        ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
        tick();
        tick();
        EXPECT_EQ(panel().getMode(), c.mode) << "read at open";
        // Leaves the expected mode first, for 0 if it is 1 and for 1 otherwise. Without this step
        // the value sent next would ask for the mode already shown, and the second check would
        // pass without any change.
        instance.plugin().setParameter(kMode, c.mode == 1 ? 0.0f : 1.0f);
        traceUntilSettled();
        editor().setParameter(kMode, c.value);
        traceUntilSettled();
        EXPECT_EQ(panel().getMode(), c.mode) << "told while open";
        instance.host.dispatch(vst::effEditClose);
    }
}

TEST_F(MainPanelTest, EachModeHoldsExactlyItsSubPanelsAtTheirPlaces)
{
    struct Case
    {
        int mode;
        std::vector<std::string> tree;
    };
    // The four numbers are x, y, width and height. The panels meet without a gap: 276 + 174 and
    // 217 + 233 both reach 450, where the KeybPanel begins, and 450 + 210 = 660 is the panel's
    // height. In mode 2 the VS panel takes the 276 rows above Van5 that hold no sub-panel in mode
    // 0.
    const Case cases[] = {
        {0, {"Van5Panel - 0,276,1010,174 -", "KeybPanel - 0,450,1010,210 -"}},
        {1, {"VSPanel 211 0,217,1010,233 -", "KeybPanel - 0,450,1010,210 -"}},
        {2, {"VSPanel 211 0,0,1010,276 -", "Van5Panel - 0,276,1010,174 -", "KeybPanel - 0,450,1010,210 -"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        open(c.mode);
        EXPECT_EQ(dumpTree(panel(), *editor().getGuiInterface()), c.tree);
        EXPECT_EQ(panel().getWidth(), 1010);
        EXPECT_EQ(panel().getHeight(), 660);
        instance.host.dispatch(vst::effEditClose);
    }
}

TEST_F(MainPanelTest, TheAboutAndEffectWindowsToggleAndExcludeEachOther)
{
    open(0);
    VanthorGuiInterface* looks = editor().getGuiInterface();
    VanthorAboutWindow* about = panel().getAboutWindow();
    VanthorFxEditWindow* effects = panel().getFxEditWindow();

    looks->showFxEditWindow();
    EXPECT_TRUE(panel().isFxEditOpen());
    EXPECT_TRUE(panel().contains(effects));
    EXPECT_EQ(effects->getX(), (1010 - effects->getWidth()) / 2);
    EXPECT_EQ(effects->getY(), 180) << "at the top of the rows the window shows";
    EXPECT_EQ(panel().getCaptured(), effects);

    looks->showAboutWindow();
    EXPECT_TRUE(panel().isAboutOpen());
    EXPECT_FALSE(panel().isFxEditOpen());
    EXPECT_FALSE(panel().contains(effects));
    EXPECT_EQ(about->getX(), (1010 - about->getWidth()) / 2);
    // The about window is centred in all 660 panel rows, not in the 480 that mode 0 shows, while
    // the effect window begins at the panel offset.
    EXPECT_EQ(about->getY(), (660 - about->getHeight()) / 2);
    EXPECT_EQ(panel().getCaptured(), about);

    looks->showFxEditWindow();
    EXPECT_FALSE(panel().isAboutOpen());
    EXPECT_FALSE(panel().contains(about));
    EXPECT_TRUE(panel().isFxEditOpen());

    looks->showFxEditWindow();
    EXPECT_FALSE(panel().isFxEditOpen()) << "a second request closes it";
    looks->showAboutWindow();
    looks->showAboutWindow();
    EXPECT_FALSE(panel().isAboutOpen());
    EXPECT_FALSE(panel().contains(about));

    looks->showAboutWindow();
    instance.plugin().setParameter(kMode, 1.0f);
    tick();
    EXPECT_FALSE(panel().isAboutOpen()) << "a mode change closes the windows";

    for (int mode : {1, 2})
    {
        SCOPED_TRACE(mode);
        instance.plugin().setParameter(kMode, (float)mode);
        traceUntilSettled();
        // Modes 1 and 2 use different VSPanel objects, so the tabs are read from the one in the
        // current layout. Selecting tab 0 first means the effect page has to come from the request
        // and not from an earlier selection.
        VSPanel* vs = mode == 1 ? panel().getVsPanel() : panel().getHybridVsPanel();
        vs->getTabs()->selectTab(0);
        looks->showFxEditWindow();
        EXPECT_FALSE(panel().isFxEditOpen()) << "the VS layouts show their effect page instead";
        EXPECT_FALSE(panel().contains(effects));
        EXPECT_NE(dynamic_cast<EffectTab*>(vs->getTabs()->getCurrentTab()), nullptr);
    }
}

TEST_F(MainPanelTest, ClosingForgetsThePanelAndAModeThatWasNotShownYet)
{
    instance.plugin().setParameter(kMode, 2.0f);
    instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr);
    // Closed before the first idle could hand the mode over.
    instance.host.dispatch(vst::effEditClose);
    EXPECT_EQ(editor().getPanel(), nullptr);
    // The host goes on idling with no editor open. The mode 2 still waiting from the closed editor
    // must neither reach a panel that is gone nor turn up at the next opening.
    tick();
    tick();

    instance.plugin().setParameter(kMode, 1.0f);
    instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr);
    tick();
    tick();
    EXPECT_EQ(panel().getMode(), 1) << "the mode read at this open";
    instance.host.dispatch(vst::effEditClose);
}

// A sound far from a new program's, so the live panels and the pictures' controls differ.
void setUnusualSound(VanthorV& plugin)
{
    const std::pair<int, float> values[] = {{17, 0.9f}, {19, 0.2f}, {0, 0.1f}, {109, 0.0f}, {5, 0.8f}, {7, 0.2f},
                                            {22, 0.7f}, {57, 0.9f}, {58, 0.2f}, {190, 2.0f}, {188, 3.0f}, {59, 0.3f}};
    for (const auto& [index, value] : values)
        plugin.setParameter(index, value);
}

TEST_F(MainPanelTest, EveryTransitionBeginsAndEndsOnTheSettledLayoutsAndShowsControlsBetween)
{
    struct Case
    {
        int from;
        int to;
        const char* name;
    };
    const Case cases[] = {{0, 1, "van5-vs"}, {1, 0, "vs-van5"}, {0, 2, "van5-hybrid"},
                          {2, 0, "hybrid-van5"}, {1, 2, "vs-hybrid"}, {2, 1, "hybrid-vs"}};
    // With the window resized the layouts show from their offsets; kept whole, every row of both
    // ends can be compared with the frames between.
    for (const bool resize : {true, false})
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (resize ? ", resized" : ", whole"));
            setUnusualSound(instance.plugin());
            open(c.from, true, resize);
            tick();
            const Shot before = shoot();
            instance.plugin().setParameter(kMode, (float)c.to);
            // Every picture the run shows, up to the one before the layout settles.
            std::vector<Shot> frames;
            for (int i = 0; i < 10000 / kTickMs; ++i)
            {
                // The test for the end comes before the shot, so the settled layout stays out of
                // the list and the last entry is the final picture of the run. Ticks that draw the
                // same picture again are dropped, so the middle entry is the middle of the
                // different pictures.
                tick();
                if (!panel().isAnimating())
                    break;
                const Shot now = shoot();
                if (frames.empty() || !samePixels(now.image, frames.back().image))
                    frames.push_back(now);
            }
            const Shot after = shoot();
            ASSERT_GE(frames.size(), 3u);
            if (resize)
            {
                writeTestPicture(frames.front().image, juce::String("transition-") + c.name + "-first");
                writeTestPicture(frames[frames.size() / 2].image, juce::String("transition-") + c.name + "-middle");
                writeTestPicture(frames.back().image, juce::String("transition-") + c.name + "-last");
            }
            EXPECT_EQ(differentPixels(frames.front(), before), 0) << "the first frame differs from the settled layout";
            EXPECT_EQ(differentPixels(frames.back(), after), 0) << "the last frame differs from the settled layout";
            // Between them the pictures show the controls where the panels are away: far more
            // than the plain backgrounds' section frames and labels.
            const Shot& middle = frames[frames.size() / 2];
            if (!resize)
            {
                // The smaller difference counts, so the middle picture has to be far from both
                // ends: more than 10000 of the 1010 * 660 = 666600 panel pixels. This is checked
                // with the whole panel shown, where both shots cover every row.
                EXPECT_GT(std::min(differentPixels(middle, before), differentPixels(middle, after)), 10000);
            }
            instance.host.dispatch(vst::effEditClose);
        }
    }
}

TEST_F(MainPanelTest, ValueTextsAreDrawnOnceWhileTheHybridLayoutArrivesAndAfter)
{
    // The Hybrid layout's wave display, filter type, voice and LFO 1 wave boxes, in window rows.
    const juce::Rectangle<int> boxes[] = {{81, 30 + kToolbarRows, 48, 11},
                                          {335, 31 + kToolbarRows, 48, 10},
                                          {511, 31 + kToolbarRows, 22, 10},
                                          {335, 202 + kToolbarRows, 48, 10}};
    const auto boxPixels = [&] {
        std::vector<juce::Image> pixels;
        const juce::Image& window = editor().getFrame()->render();
        for (const auto& box : boxes)
            pixels.push_back(window.getClippedImage(box).createCopy());
        return pixels;
    };
    open(1);
    instance.plugin().setParameter(kMode, 2.0f);
    // Each tick the values come back as a host's automation would bring them, redrawing the
    // boxes on whatever lies under them.
    std::vector<std::vector<juce::Image>> seen;
    for (int i = 0; i < 10000 / kTickMs; ++i)
    {
        for (int index : {5, 190, 188, 210})
            editor().setParameter(index, instance.plugin().getParameter(index));
        tick();
        // Collecting starts when the Hybrid VS panel enters the child list, at B0 of this run, and
        // goes on after the run until more than ten ticks are held, so both the arrival and the
        // settled layout are covered.
        if (panel().contains(panel().getHybridVsPanel()))
            seen.push_back(boxPixels());
        if (!panel().isAnimating() && seen.size() > 10)
            break;
    }
    // A full redraw gives the reference with each text drawn once. A text edge pixel covered by
    // half would reach 75 % if the text were drawn again over itself, so a second drawing shows up
    // as a pixel difference.
    panel().invalidate();
    tick();
    const std::vector<juce::Image> once = boxPixels();
    ASSERT_GT(seen.size(), 10u);
    for (size_t tickSeen = 0; tickSeen < seen.size(); ++tickSeen)
        for (size_t b = 0; b < once.size(); ++b)
            EXPECT_TRUE(samePixels(seen[tickSeen][b], once[b])) << "box " << b << " at shown tick " << tickSeen;
}

TEST_F(MainPanelTest, OnlyTheShownBackgroundAndTheFramesOfTheRunsThatCanComeNextAreDecodedEachBeforeItShows)
{
    // The background pictures of Van5, VS and Hybrid.
    constexpr int kBackgroundIds[] = {1001, 1002, 1000};
    const VanthorPanel::Transition order[] = {VanthorPanel::kVan5Hybrid, VanthorPanel::kVsHybrid, VanthorPanel::kVan5Vs,
                                              VanthorPanel::kHybridSettle};
    const char* letters = "ABCD";
    // The decoded frames of every animation, as "A0 C12".
    const auto decoded = [&] {
        std::string frames;
        // The bound of 17 fits the longest run, A with frames 0 to 16. The shorter runs are asked
        // past their last frame and have to answer that nothing is loaded there.
        for (int i = 0; i < 4; ++i)
            for (int f = 0; f < 17; ++f)
                if (panel().getAnimation(order[i])->isFrameLoaded(f))
                    frames += (frames.empty() ? "" : " ") + std::string(1, letters[i]) + std::to_string(f);
        return frames;
    };
    // Indexed by mode. Van5 can be left through A from frame 0 or C from frame 12, VS through B
    // from 6 or C from 0. Both ways out of Hybrid begin with D3, so one frame is enough there.
    const char* ahead[] = {"A0 C12", "B6 C0", "D3"};
    struct Case
    {
        int from;
        int to;
    };
    const Case cases[] = {{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        open(c.from);
        for (int i = 0; i < 2000 / kTickMs && !panel().isDrawn(); ++i)
        {
            EXPECT_EQ(decoded(), "") << "nothing decoded ahead before the window shows the panel";
            tick();
        }
        for (int i = 0; i < 8; ++i)
            tick();
        EXPECT_EQ(decoded(), ahead[c.from]) << "the first frames of the runs that can leave the mode";

        instance.plugin().setParameter(kMode, (float)c.to);
        int shownUndecoded = 0;
        int mostDecoded = 0;
        for (int i = 0; i < 10000 / kTickMs && (i == 0 || panel().isAnimating()); ++i)
        {
            // The state before the tick: which frames are ready and which one each animation
            // shows, with -1 for a hidden one. A run that first appears in this tick thus counts
            // as a change whatever frame number it held while hidden.
            bool ready[4][17] = {};
            int before[4] = {};
            for (int a = 0; a < 4; ++a)
            {
                ABitmapAnim* animation = panel().getAnimation(order[a]);
                before[a] = animation->isShown() ? animation->getCurrentFrame() : -1;
                for (int f = 0; f < 17; ++f)
                    ready[a][f] = animation->isFrameLoaded(f);
            }
            tick();
            for (int a = 0; a < 4; ++a)
            {
                ABitmapAnim* animation = panel().getAnimation(order[a]);
                const int now = animation->getCurrentFrame();
                if (animation->isShown() && now != before[a] && !ready[a][now])
                    ++shownUndecoded;
            }
            const std::string held = decoded();
            // Single spaces separate the frames, so their number is the spaces plus one: "A3 A4
            // D0" has two spaces and counts 3.
            mostDecoded = std::max(mostDecoded, (int)std::count(held.begin(), held.end(), ' ') + 1);
        }
        EXPECT_FALSE(panel().isAnimating());
        EXPECT_EQ(shownUndecoded, 0) << "frames decoded in the tick that first shows them";
        EXPECT_LE(mostDecoded, 3) << "a run holds its frame and the one after it, the next run its first";
        for (int i = 0; i < 8; ++i)
            tick();
        EXPECT_EQ(decoded(), ahead[c.to]) << "the finished runs let go of their frames";
        // The background ids stand in mode order. Asking the cache for a bitmap must not decode
        // it, or the two modes that are not shown would fail here.
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_EQ(BitmapCache::getBitmap(kBackgroundIds[mode])->isDecoded(), mode == c.to)
                << "the background of mode " << mode;
        instance.host.dispatch(vst::effEditClose);
    }
}

// Two editors show the Van5 layout; when one leaves it, the picture the cache lets go stays with
// the other, which draws its background as before.
TEST_F(MainPanelTest, ABackgroundTheCacheLetsGoStaysWithTheOtherEditorThatShowsIt)
{
    HostedInstance other;
    VanthorEditor& otherEditor = editorOf(other);
    // Only tick() moves the clock; the second host idles at the same moment, so both editors
    // advance together. Three rounds cover the two idles a mode needs to be handed over and
    // applied.
    const auto tickBoth = [&] {
        for (int i = 0; i < 3; ++i)
        {
            tick();
            other.host.dispatch(vst::effEditIdle);
        }
    };
    other.plugin().setParameter(kMode, 0.0f);
    ASSERT_EQ(other.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    open(0, false);
    tickBoth();
    const juce::Image before = otherEditor.getFrame()->render().createCopy();

    instance.plugin().setParameter(kMode, 1.0f);
    tickBoth();
    ASSERT_EQ(panel().getMode(), 1);
    // Forces the other editor to draw its background again; without it the comparison could pass
    // on pixels drawn before the cache let the picture go.
    otherEditor.getPanel()->invalidate();
    tickBoth();
    EXPECT_TRUE(samePixels(otherEditor.getFrame()->render(), before));
    // TearDown() closes the fixture's own instance only, so the second editor is closed here.
    other.host.dispatch(vst::effEditClose);
}
