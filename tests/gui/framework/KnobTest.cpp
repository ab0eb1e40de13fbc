/*
 * Drives AKnob with scripted presses, drags and clock steps, then checks the value it writes, the
 * frame it shows, the journal of model calls and the popups. The tests of values and gestures call
 * the mouse methods of a bare knob directly; the highlight and popup tests put knobs in a
 * HeadlessFrame. The rig's model is the shared state: preset plants a value, getParameter reads it
 * back and the journal keeps the calls in order. Look flags are set before the knob is made, and
 * timed behaviour needs the clock advanced first and idle called after.
 */
#include "gui/framework/AControlPopup.h"
#include "gui/framework/AKnob.h"
#include "gui/framework/AKnobLook.h"
#include "platform/vstgui/CButtonState.h"
#include "tests/gui/framework/ControlTestRig.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr int kPrimary = 10;
constexpr int kSecond = 11;

// The knob is declared after the look it points to, so it is destroyed first, and the base's model
// outlives both. Swapping the members would leave the knob's destructor with a dead look.
struct KnobRig : ControlTestRig
{
    KnobRig() : look(picture(28, 27 * 64), 28, 27, 64, true, nullptr) {}

    // A second of -1 means no second parameter; Shift then gives a fine drag of the primary.
    // Another call on the same rig would destroy the knob that earlier references point to.
    AKnob& make(int second = -1)
    {
        knob = std::make_unique<AKnob>(&look, &model, kPrimary, second, true);
        return *knob;
    }

    // Down at (14, y), a drag to (14, y - up), then up there.
    void drag(int up, long buttons)
    {
        // No frame does any hit testing here, so y = 100 works although the knob is 27 pixels
        // high. A linear drag counts the distance from the press: up = 64 ends at y = 36.
        knob->onMouseDown(14, 100, buttons);
        knob->onMouseDrag(14, 100 - up, buttons);
        knob->onMouseUp(14, 100 - up, buttons);
    }

    AKnobLook look;
    std::unique_ptr<AKnob> knob;
};

// The pointer position at value v of a knob centred at (14, 13), 20 pixels out.
void pointAt(float v, int& px, int& py)
{
    // The scale runs from about 30 to 330 degrees, clockwise from straight down, which leaves a
    // gap at the bottom. v = 0.5 gives t = 3.14 and the point (14, -7), right above the centre; v
    // = 0 gives (4, 30), below and to the left. Rounding to whole pixels is why the tests allow
    // 0.02.
    const float t = 0.5233333f + v * (5.7566667f - 0.5233333f);
    px = 14 - static_cast<int>(std::lround(20.0f * std::sin(t)));
    py = 13 + static_cast<int>(std::lround(20.0f * std::cos(t)));
}

} // namespace

TEST(KnobTest, LinearDragsMoveTheValueByTheirRangeAndStopAtTheEnds)
{
    struct Case
    {
        const char* label;
        long buttons;
        int up;
        float start;
        float expected;
    };
    // A plain drag crosses the full range in 128 pixels, so 64 up adds 0.5. A fine drag needs 2000
    // pixels, so the same 64 add 0.032. The 500-pixel drags overshoot either end to show the
    // clamping.
    const Case cases[] = {
        {"64 up, plain", kLButton, 64, 0.25f, 0.75f},
        {"64 up, Shift: fine", kLButton | kShift, 64, 0.25f, 0.282f},
        {"64 up, right button: fine", kRButton, 64, 0.25f, 0.282f},
        {"far up stops at 1", kLButton, 500, 0.25f, 1.0f},
        {"far down stops at 0", kLButton, -500, 0.25f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        KnobRig rig;
        rig.model.preset(kPrimary, c.start);
        rig.make();
        rig.drag(c.up, c.buttons);
        EXPECT_NEAR(rig.model.getParameter(kPrimary), c.expected, 1e-6f);
        // The frame is the value times 64, cut to an integer: 0.282 gives 18. The value 1 would
        // give 64, one past the last frame, hence the cap at 63.
        EXPECT_EQ(rig.knob->getFrameIndex(), std::min(63, static_cast<int>(64 * c.expected)));
    }
}

TEST(KnobTest, ShiftDragsTheSecondParameterWithTheNormalRangeUntilThePrimaryChanges)
{
    KnobRig rig;
    rig.model.preset(kPrimary, 0.2f);
    rig.model.preset(kSecond, 0.25f);
    AKnob& knob = rig.make(kSecond);
    // With a second parameter present, Shift chooses the target and no longer the fine range: 64
    // pixels take it from 0.25 to 0.75.
    rig.drag(64, kLButton | kShift);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kSecond), 0.75f);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kPrimary), 0.2f);
    EXPECT_EQ(knob.getFrameIndex(), 48) << "the knob shows the dragged second parameter";
    ASSERT_EQ(rig.model.callsOf("begin").size(), 1u);
    EXPECT_EQ(rig.model.callsOf("begin")[0].index, kSecond);
    EXPECT_EQ(rig.model.callsOf("end")[0].index, kSecond);

    knob.parameterChanged(kSecond, 0.9f);
    EXPECT_EQ(knob.getFrameIndex(), 48) << "a change of the second parameter only refreshes the popup";
    // A notification for the primary returns the display to it, even with an unchanged value: 64 x
    // 0.2 = 12.8, cut to 12.
    knob.parameterChanged(kPrimary, 0.2f);
    EXPECT_EQ(knob.getFrameIndex(), 12);
    EXPECT_EQ(knob.getCurrentParameter(), kPrimary);
}

TEST(KnobTest, CircularDragFollowsTheAngleKeepsTheCentreAndGuardsTheBottomCrossing)
{
    KnobRig rig;
    rig.model.preset(kPrimary, 0.5f);
    AKnob& knob = rig.make();
    int px = 0;
    int py = 0;
    pointAt(0.1f, px, py);
    EXPECT_NEAR(knob.angleToValue(px, py, 0.5f), 0.1f, 0.02f);
    pointAt(0.8f, px, py);
    EXPECT_NEAR(knob.angleToValue(px, py, 0.5f), 0.8f, 0.02f);

    rig.model.preset(kPrimary, 0.95f);
    knob.onMouseDown(14, 13, kLButton | kAlt);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kPrimary), 0.95f) << "a press on the centre keeps the value";
    pointAt(0.1f, px, py);
    knob.onMouseDrag(px, py, kLButton | kAlt);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kPrimary), 0.95f) << "crossing the bottom from 0.95 to 0.1 is refused";
    // The refused move left 0.95 in place, so this one starts from there; 0.85 lies on the same
    // side of the gap and is accepted.
    pointAt(0.85f, px, py);
    knob.onMouseDrag(px, py, kLButton | kAlt);
    EXPECT_NEAR(rig.model.getParameter(kPrimary), 0.85f, 0.02f);
    knob.onMouseUp(px, py, kLButton | kAlt);
}

TEST(KnobTest, ASteppedKnobAdvancesOneFrameOnAClickAndWraps)
{
    KnobRig rig;
    rig.look.steppedClick = true;
    rig.model.preset(kPrimary, 0.0f);
    AKnob& knob = rig.make();
    knob.onMouseDown(14, 13, kLButton);
    knob.onMouseUp(14, 13, kLButton);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kPrimary), 1.0f / 64.0f);

    // 63/64 is where the last frame starts. One more step would reach 1, and the value returns to
    // 0 instead.
    rig.model.preset(kPrimary, 63.0f / 64.0f);
    knob.onMouseDown(14, 13, kLButton);
    knob.onMouseUp(14, 13, kLButton);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kPrimary), 0.0f);

    rig.model.preset(kPrimary, 0.5f);
    rig.drag(10, kLButton);
    EXPECT_NEAR(rig.model.getParameter(kPrimary), 0.5f + 10.0f / 128.0f, 1e-6f) << "a drag does not step";
}

TEST(KnobTest, ASpringingKnobGlidesBackToTheMiddleAndAClockStepBackHoldsIt)
{
    KnobRig rig;
    rig.look.springsBack = true;
    rig.model.preset(kPrimary, 0.5f);
    AKnob& knob = rig.make();
    rig.model.preset(kPrimary, 0.9f);
    knob.onMouseDown(14, 100, kLButton);
    knob.onMouseUp(14, 100, kLButton);
    ASSERT_TRUE(knob.isSpringRunning());
    // Taken after the release, so whatever the click itself wrote stays out of the check on the
    // glide.
    const size_t journalBefore = rig.model.journal.size();

    // The glide is a straight line over 200 ms: halfway, 0.9 + (0.5 - 0.9) x 100/200 = 0.7. It
    // ends on the first idle past 200 ms, not at 200.
    rig.clock.advance(100);
    knob.idle();
    EXPECT_NEAR(rig.model.getParameter(kPrimary), 0.7f, 1e-6f);
    rig.clock.advance(100);
    knob.idle();
    EXPECT_NEAR(rig.model.getParameter(kPrimary), 0.5f, 1e-6f);
    EXPECT_TRUE(knob.isSpringRunning()) << "200 ms is still inside the glide";
    rig.clock.advance(1);
    knob.idle();
    EXPECT_FLOAT_EQ(rig.model.getParameter(kPrimary), 0.5f);
    EXPECT_FALSE(knob.isSpringRunning());
    for (size_t i = journalBefore; i < rig.model.journal.size(); ++i)
        EXPECT_EQ(rig.model.journal[i].what, "set") << "the glide sends no edit gesture";

    rig.model.preset(kPrimary, 0.9f);
    knob.onMouseDown(14, 100, kLButton);
    knob.onMouseUp(14, 100, kLButton);
    // The elapsed time is now negative. Put into the straight line unchecked, -5000 ms would give
    // 0.9 + 0.4 x 25 = 10.9.
    rig.clock.advance(-5000);
    knob.idle();
    EXPECT_FLOAT_EQ(rig.model.getParameter(kPrimary), 0.9f) << "a clock that steps back holds the glide at its start";
    // -5000 + 5300 leaves 300 ms since the release, past the end of the glide, so a single idle
    // finishes it.
    rig.clock.advance(5300);
    knob.idle();
    EXPECT_FLOAT_EQ(rig.model.getParameter(kPrimary), 0.5f);
}

TEST(KnobTest, ADoubleClickResetsInsideOneGestureAndStillStartsADrag)
{
    KnobRig rig;
    rig.look.doubleClickInterval = 300;
    rig.look.defaultValue = 0.5f;
    rig.model.preset(kPrimary, 0.8f);
    AKnob& knob = rig.make();
    knob.onMouseDown(14, 100, kLButton);
    knob.onMouseUp(14, 100, kLButton);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kPrimary), 0.8f);
    rig.model.journal.clear();

    rig.clock.advance(200);
    knob.onMouseDown(14, 100, kLButton);
    // The reset is closed by its own begin and end; the second begin opens the gesture of the drag
    // that may follow while the button is still held.
    const std::vector<std::string> expected {"begin", "set", "end", "begin"};
    ASSERT_EQ(rig.model.journal.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rig.model.journal[i].what, expected[i]) << i;
    EXPECT_FLOAT_EQ(rig.model.journal[1].value, 0.5f);
    EXPECT_TRUE(knob.isDragging());
    knob.onMouseDrag(14, 36, kLButton);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kPrimary), 1.0f);
    knob.onMouseUp(14, 36, kLButton);

    rig.model.journal.clear();
    // The clock has stood still since the last press, so the next one comes exactly 300 ms later:
    // the interval itself is already too long.
    rig.clock.advance(300);
    knob.onMouseDown(14, 100, kLButton);
    knob.onMouseUp(14, 100, kLButton);
    EXPECT_EQ(rig.model.callsOf("set").size(), 0u) << "300 ms apart is no double click";
}

TEST(KnobTest, ALearnClickSelectsTheTargetAndTouchesNoValueOrGesture)
{
    KnobRig rig;
    // Stepping is on so that an ordinary click would change the value; an unchanged 0.3 then shows
    // that learning takes precedence.
    rig.look.steppedClick = true;
    rig.model.learning = true;
    rig.model.preset(kPrimary, 0.3f);
    AKnob& knob = rig.make(kSecond);
    struct Case
    {
        long buttons;
        int target;
    };
    for (const Case& c : {Case {kLButton, kPrimary}, Case {kLButton | kShift, kSecond}})
    {
        rig.model.journal.clear();
        EXPECT_TRUE(knob.onMouseDown(14, 13, c.buttons));
        knob.onMouseUp(14, 13, c.buttons);
        ASSERT_EQ(rig.model.journal.size(), 2u);
        EXPECT_EQ(rig.model.journal[0].what, "learn window");
        EXPECT_EQ(rig.model.journal[1].what, "learn");
        EXPECT_EQ(rig.model.learnTarget, c.target);
        EXPECT_FLOAT_EQ(rig.model.getParameter(kPrimary), 0.3f);
    }
}

TEST(KnobTest, HighlightFramesTakeTheirColoursAndNoneRepaintsTheParent)
{
    KnobRig rig;
    HeadlessFrame frame(100, 100, 0, &rig.model, &rig.registry);
    auto* panel = new SolidPanel(kBlackCColor, 100, 100, &rig.model, &rig.registry);
    auto* knob = new AKnob(&rig.look, &rig.model, kPrimary, -1, true);
    knob->setPosition(10, 10);
    panel->add(knob);
    frame.setRoot(panel);
    frame.render();

    struct Case
    {
        float state;
        CColor corner;
    };
    const CColor grey {128, 128, 128, 255};
    const Case cases[] = {{0, {255, 0, 0, 255}}, {1, {255, 255, 0, 255}}, {2, {0, 255, 0, 255}}, {3, {0, 0, 255, 255}},
                          {4, grey},            {-1, grey}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        rig.registry.highlightChanged(kPrimary, c.state);
        frame.render();
        EXPECT_EQ(frame.pixel(10, 10), c.corner);
        EXPECT_EQ(frame.pixel(10 + 27, 10 + 26), c.corner) << "the opposite corner";
    }
    // Rendering with a highlight in place first means that the panel's later need to redraw comes
    // from the removal.
    rig.registry.highlightChanged(kPrimary, 2);
    frame.render();
    rig.registry.highlightChanged(kPrimary, -1);
    EXPECT_FALSE(panel->isDrawn()) << "the frame's removal repaints the panel round the knob";
}

TEST(KnobTest, ValuePopupOpensOnClickBesideTheKnobAndClosesOnRelease)
{
    KnobRig rig;
    rig.model.popupOnClick = true;
    rig.model.names[kPrimary] = "Cutoff";
    HeadlessFrame frame(800, 600, 0, &rig.model, &rig.registry);
    auto* panel = new SolidPanel(kBlackCColor, 800, 600, &rig.model, &rig.registry);
    auto* left = new AKnob(&rig.look, &rig.model, kPrimary, -1, true);
    left->setPosition(100, 100);
    // Both knobs follow the same parameter, so position alone decides where the popup goes; (600,
    // 450) is past both limits.
    auto* right = new AKnob(&rig.look, &rig.model, kPrimary, -1, true);
    right->setPosition(600, 450);
    panel->add(left);
    panel->add(right);
    frame.setRoot(panel);

    frame.mouseDown(105, 105, kLButton);
    ASSERT_EQ(panel->getPopup(), left->getValuePopup());
    // The popup's origin is the knob's lower right corner: 100 + 28 and 100 + 27.
    EXPECT_EQ(left->getValuePopup()->getX(), 128);
    EXPECT_EQ(left->getValuePopup()->getY(), 127);
    frame.mouseUp(105, 105, kLButton);
    EXPECT_EQ(panel->getPopup(), nullptr);

    frame.mouseDown(605, 455, kLButton);
    ASSERT_EQ(panel->getPopup(), right->getValuePopup());
    EXPECT_EQ(right->getValuePopup()->getX(), 600 - 192) << "beyond x 500 the popup opens on the left";
    EXPECT_EQ(right->getValuePopup()->getY(), 450 - 30) << "beyond y 400 it opens above";
    frame.mouseUp(605, 455, kLButton);

    rig.model.popupOnClick = false;
    rig.model.popupOnHover = true;
    frame.mouseMove(110, 110, 0);
    frame.idle();
    rig.clock.advance(1000);
    frame.idle();
    EXPECT_EQ(panel->getPopup(), nullptr);
    rig.clock.advance(1);
    frame.idle();
    EXPECT_EQ(panel->getPopup(), left->getValuePopup()) << "more than a second of hovering opens it";
}
