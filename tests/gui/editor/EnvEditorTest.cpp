/*
 * Checks how the envelope editor turns parameters into points and mouse input into parameter
 * writes, without a real window. Each test builds a rig that puts a filter or amplifier page in a
 * headless frame, over a model that echoes its writes back to the looks. A test loads a starting
 * curve, then reads point positions, sends presses and drags in the editor's world coordinates, or
 * changes a parameter and reads the page's texts. The model's journal tells which writes happened
 * and in what order.
 */
#include "gui/editor/EnvEditor.h"
#include "gui/editor/EnvEditorLayout.h"
#include "gui/editor/FilterEnvTab.h"
#include "gui/editor/VcaEnvTab.h"
#include "gui/framework/ADisplay.h"
#include "platform/vstgui/CButtonState.h"
#include "tests/gui/editor/EnvTestSupport.h"
#include "tests/gui/support/HeadlessFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Layout = EnvEditorLayout;

// An envelope page as the root of a headless frame, placed where it sits in the envelope area.
template <typename Page>
struct PageRig
{
    explicit PageRig(const Layout::Envelope& envelope) : envelope(envelope)
    {
        page = new Page(&model, &looks, Layout::kTabs.x, Layout::kTabs.y);
        page->setBounds(0, 0, Layout::kTabs.width, Layout::kTabs.height);
        frame.setRoot(page);
    }

    EnvEditor& editor() { return *page->getEditor(); }

    // Sets the envelope through the looks, as a preset load does.
    void load(const float (&times)[4], const float (&levels)[5])
    {
        // Presetting the model leaves no "set" entry in its journal, so a test can count the
        // editor's own writes straight after a load. The looks are told separately to bring the
        // page up to date.
        for (int i = 0; i < 4; ++i)
        {
            model.preset(envelope.rates[i], times[i]);
            looks.parameterChanged(envelope.rates[i], times[i]);
        }
        // A negative index marks a level without a parameter, as at the amplifier's last point.
        // The value passed for it is ignored.
        for (int i = 0; i < 5; ++i)
            if (envelope.levels[i] >= 0)
            {
                model.preset(envelope.levels[i], levels[i]);
                looks.parameterChanged(envelope.levels[i], levels[i]);
            }
    }

    // Member order matters: the model takes the address of the looks, and the frame takes both.
    // Destruction runs in reverse, so the frame goes first and the bitmap cache keeps its user
    // until the end.
    const Layout::Envelope& envelope;
    BitmapUser bitmaps;
    VanthorGuiInterface looks;
    EchoModel model {&looks};
    HeadlessFrame frame {Layout::kTabs.width, Layout::kTabs.height, 0, &model, &looks};
    Page* page = nullptr;
};

struct FilterRig : PageRig<FilterEnvTab>
{
    FilterRig() : PageRig(Layout::kFilter) {}
};

struct AmpRig : PageRig<VcaEnvTab>
{
    AmpRig() : PageRig(Layout::kAmp) {}
};

} // namespace

TEST(EnvEditorTest, TimesPlaceThePointsWithTheSustainStretchBeforeTheRelease)
{
    FilterRig rig;
    rig.load({0.1f, 0.2f, 0.3f, 0.4f}, {0.0f, 1.0f, 0.5f, 0.5f, 0.0f});
    // Points sit at running sums of the times: 0.1, then 0.3, then 0.6. The sustain stretch adds
    // 0.2 before the last time, so P4 lands at 0.6 + 0.2 + 0.4 = 1.2.
    const float expected[] = {0.0f, 0.1f, 0.3f, 0.6f, 1.2f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(rig.editor().getPointX(i), expected[i], 1e-6f) << "P" << i;
    EXPECT_FLOAT_EQ(rig.editor().getPointY(1), 1.0f);
}

TEST(EnvEditorTest, PickingTakesTheNearestPointTheLowerOnATieAndNothingBeyondATenth)
{
    FilterRig rig;
    // P0 (0, 0.5), P1 (0.1, 0.5), P2 (0.3, 0.9), P3 (0.6, 0.2), P4 (1.2, 0.2).
    rig.load({0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.5f, 0.9f, 0.2f, 0.2f});
    struct Case
    {
        const char* label;
        float x, y;
        // Picks count from one, so P2 is 3, while getPointX and getPointY count from zero. -1
        // means no point is within reach.
        int point;
    };
    // The tie case lies 0.05 from both P0 and P1, and the lower number wins. The case just beyond
    // reach is 0.9 - 0.79 = 0.11 from P2, slightly over the 0.1 limit.
    const Case cases[] = {
        {"on P2", 0.3f, 0.9f, 3},
        {"halfway between P0 and P1", 0.05f, 0.5f, 1},
        {"near P4, not its handle", 1.21f, 0.22f, 5},
        {"just beyond reach", 0.3f, 0.79f, -1},
        {"far from all", 3.0f, 1.0f, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rig.editor().pointAt(c.x, c.y), c.point) << c.label;
}

TEST(EnvEditorTest, DragsWriteTimeAndLevelFinelyWithShiftAndClampedIntoRange)
{
    struct Case
    {
        const char* label;
        long buttons;
        float dx, dy;
        float time, level;
    };
    // P2 starts at (0.3, 0.6): its time is r2 = 0.2 and its level L2 = 0.6.
    const Case cases[] = {
        {"plain", kLButton, 0.1f, -0.2f, 0.3f, 0.4f},
        {"Shift, a fifth", kLButton | kShift, 0.5f, 0.25f, 0.3f, 0.65f},
        {"right button, a fifth", kRButton, -0.5f, 0.0f, 0.1f, 0.6f},
        {"past the top and right", kLButton, 4.0f, 0.57f, 1.0f, 1.0f},
        {"below zero", kLButton, -0.4f, -0.9f, 0.0f, 0.0f},
    };
    // A new rig for each case restarts P2 at the same place, so one drag's result can't carry into
    // the next.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        FilterRig rig;
        rig.load({0.1f, 0.2f, 0.3f, 0.4f}, {0.0f, 1.0f, 0.6f, 0.5f, 0.0f});
        EnvEditor& editor = rig.editor();
        ASSERT_TRUE(editor.onWorldMouseDown(0.3f, 0.6f, c.buttons));
        EXPECT_EQ(editor.getSelected(), 3);
        // Offsets count from the pressed position. A plain drag gives 0.2 + 0.1 = 0.3 and 0.6 -
        // 0.2 = 0.4; with Shift, 0.5 / 5 gives the same time and 0.25 / 5 lifts the level to 0.65.
        editor.onWorldMouseDrag(0.3f + c.dx, 0.6f + c.dy);
        EXPECT_NEAR(rig.model.getParameter(35), c.time, 1e-5f);
        EXPECT_NEAR(rig.model.getParameter(36), c.level, 1e-5f);
        // Looks at each write as well as the final value, so an out-of-range value that is
        // corrected by a later write still fails.
        for (const FakeModel::Call& call : rig.model.callsOf("set"))
        {
            EXPECT_GE(call.value, 0.0f) << call.index;
            EXPECT_LE(call.value, 1.0f) << call.index;
        }
        EXPECT_TRUE(editor.onWorldMouseUp(0.0f, 0.0f, 0));
        EXPECT_EQ(editor.getSelected(), -1);
    }
}

TEST(EnvEditorTest, APressResendsThePickedPointsValuesAndControlSelectsNothing)
{
    FilterRig rig;
    rig.load({0.1f, 0.2f, 0.3f, 0.4f}, {0.0f, 1.0f, 0.6f, 0.5f, 0.25f});
    EnvEditor& editor = rig.editor();

    // P0 has a level but no time leading to it, so pressing it sends one write.
    ASSERT_TRUE(editor.onWorldMouseDown(0.0f, 0.0f, kLButton));
    auto sets = rig.model.callsOf("set");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].index, 32);
    editor.onWorldMouseUp(0.0f, 0.0f, 0);

    rig.model.journal.clear();
    // P4 has both a time and a level. The time is expected first, and both keep their loaded
    // values because nothing has been dragged yet.
    ASSERT_TRUE(editor.onWorldMouseDown(1.2f, 0.25f, kLButton));
    sets = rig.model.callsOf("set");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].index, 39);
    EXPECT_FLOAT_EQ(sets[0].value, 0.4f);
    EXPECT_EQ(sets[1].index, 40);
    editor.onWorldMouseUp(0.0f, 0.0f, 0);

    rig.model.journal.clear();
    // With Control held, the result still tells whether a point was hit: P2 is under the first
    // press and nothing is near the second. Neither selects, so the drag that follows has no point
    // to move.
    EXPECT_TRUE(editor.onWorldMouseDown(0.3f, 0.6f, kLButton | kControl));
    EXPECT_FALSE(editor.onWorldMouseDown(2.0f, 0.6f, kLButton | kControl));
    EXPECT_EQ(editor.getSelected(), -1);
    editor.onWorldMouseDrag(0.5f, 0.9f);
    EXPECT_TRUE(rig.model.callsOf("set").empty());
}

TEST(EnvEditorTest, LearnPressesPairEachPointWithTheTimeLeavingIt)
{
    // A plain press learns the point's level; Shift or the right button learns the time after it.
    // This differs from dragging, where P2 changes the time before it: learning there gives 37,
    // dragging writes 35.
    struct Case
    {
        const char* label;
        bool amp;
        float x, y;
        long buttons;
        int learned;
    };
    // P0..P4 at x 0, 0.1, 0.3, 0.6, 1.2.
    const Case cases[] = {
        {"filter P0 level", false, 0.0f, 0.0f, kLButton, 32},
        {"filter P0 with Shift: r1", false, 0.0f, 0.0f, kLButton | kShift, 33},
        {"filter P2 with the right button: r3", false, 0.3f, 0.6f, kRButton, 37},
        {"filter P4 with Shift: no time, its level", false, 1.2f, 0.0f, kLButton | kShift, 40},
        {"amplifier P3 with Shift: r4", true, 0.6f, 0.5f, kLButton | kShift, 49},
        {"amplifier P4: no level, nothing", true, 1.2f, 0.0f, kLButton, -1},
        {"no point: nothing", false, 3.0f, 1.0f, kLButton, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The lambda is generic because the two rigs are unrelated types. A failed ASSERT inside
        // it leaves just the lambda, so the remaining cases still run.
        auto check = [&](auto& rig) {
            rig.load({0.1f, 0.2f, 0.3f, 0.4f}, {0.0f, 1.0f, 0.6f, 0.5f, 0.0f});
            rig.model.learning = true;
            rig.editor().onWorldMouseDown(c.x, c.y, c.buttons);
            EXPECT_EQ(rig.model.learnTarget, c.learned);
            const auto windows = rig.model.callsOf("learn window");
            if (c.learned < 0)
                EXPECT_TRUE(windows.empty());
            else
            {
                ASSERT_EQ(windows.size(), 1u);
                EXPECT_EQ(windows[0].index, c.learned);
                EXPECT_EQ(rig.model.learnWindowAt, (CPoint {Layout::kTabs.width, Layout::kTabs.height}));
            }
        };
        if (c.amp)
        {
            AmpRig rig;
            check(rig);
        }
        else
        {
            FilterRig rig;
            check(rig);
        }
    }
}

TEST(EnvEditorTest, PagesShowTheLastChangedLevelAndTime)
{
    FilterRig filter;
    AmpRig amp;
    EXPECT_EQ(filter.page->getLevelDisplay()->getText(), "Level");
    EXPECT_EQ(filter.page->getTimeDisplay()->getText(), "Time");
    struct Case
    {
        bool amp;
        int parameter;
        const char* level;
        const char* time;
    };
    // The order of the cases matters, since each page keeps its texts from one to the next.
    // Changing 37 leaves "Level 0" standing, and the amplifier still reads "Time" after 44 because
    // none of its times has changed yet. A part without a parameter reads 0, such as the time of
    // P0 or the amplifier's last level.
    const Case cases[] = {
        {false, 32, "Level 0 : 0.25", "Rate 0 : 0"},
        {false, 37, "Level 0 : 0.25", "Rate 3 : 0.25"},
        {false, 40, "Level 4 : 0.25", "Rate 3 : 0.25"},
        {false, 39, "Level 4 : 0.25", "Rate 4 : 0.25"},
        {true, 44, "Level 1 : 0.25", "Time"},
        {true, 49, "Level 4 : 0", "Rate 4 : 0.25"},
        {true, 42, "Level 0 : 0.25", "Rate 0 : 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.parameter);
        EchoModel& model = c.amp ? amp.model : filter.model;
        // The cast gives both branches the common base type, without which the conditional would
        // not compile.
        RateLevelEnvTab& page = c.amp ? static_cast<RateLevelEnvTab&>(*amp.page) : *filter.page;
        model.setParameter(c.parameter, 0.25f);
        EXPECT_EQ(page.getLevelDisplay()->getText(), c.level);
        EXPECT_EQ(page.getTimeDisplay()->getText(), c.time);
    }
}
