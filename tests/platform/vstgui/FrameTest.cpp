/*
 * Checks how a CFrame hands mouse, wheel, key and idle calls to the views below it, and how a
 * resize reaches the editor's rectangle and the JUCE component. The tests call the frame directly,
 * with positions in frame coordinates, and compare what a RecordingView logged or drew with the
 * exact text, count or pixel expected. Logs and draw counts add up within a test, so a check
 * covers every call since the view was made or its log was cleared. Each test releases its frame
 * with forget() while the fixture's JUCE session still runs.
 */
#include "platform/vstgui/AEffGUIEditor.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CViewContainer.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace
{

// A view that records its mouse, wheel and key events and paints itself in one colour.
class RecordingView : public CView
{
public:
    RecordingView(const CRect& size, CMouseEventResult answer, const CColor& colour = kWhiteCColor)
        : CView(size), answer(answer), colour(colour)
    {
    }

    void draw(CDrawContext* context) override
    {
        ++draws;
        context->setFillColor(colour);
        // Fills exactly the view's own rectangle, so a pixel just outside it shows whether the
        // edges are right.
        context->fillRect(size);
    }

    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override
    {
        log.push_back("down " + describe(where, buttons));
        return answer;
    }

    CMouseEventResult onMouseMoved(CPoint& where, const long& buttons) override
    {
        log.push_back("moved " + describe(where, buttons));
        return kMouseEventHandled;
    }

    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override
    {
        log.push_back("up " + describe(where, buttons));
        return kMouseEventHandled;
    }

    bool onWheel(const CPoint& where, const float& distance, const long&) override
    {
        // The distance is cut to a whole number, so 2.0 is logged as 2 and a fraction would be
        // lost.
        log.push_back("wheel " + std::to_string(where.h) + "," + std::to_string(where.v) + " "
                      + std::to_string((int)distance));
        return true;
    }

    long onKeyDown(vst::VstKeyCode& key) override
    {
        log.push_back("key " + std::to_string(key.character));
        return 1;
    }

    void looseFocus() override { log.push_back("lost focus"); }

    // Gives "h,v buttons" with the position as the view received it, so the text also proves the
    // conversion of coordinates.
    static std::string describe(const CPoint& where, long buttons)
    {
        return std::to_string(where.h) + "," + std::to_string(where.v) + " " + std::to_string(buttons);
    }

    // The reply to a mouse down only; it can be changed between clicks to switch capturing on or
    // off.
    CMouseEventResult answer;
    CColor colour;
    std::vector<std::string> log;
    int draws = 0;
};

class ResizeRecorder : public AEffGUIEditor
{
public:
    // An ERect lists top, left, bottom, right, so this is 60 wide and 50 high, the size of the
    // frame in the resize test.
    ResizeRecorder() : AEffGUIEditor(nullptr) { rect = {0, 0, 50, 60}; }
    const vst::ERect& editorRect() const { return rect; }
};

struct FrameTest : ::testing::Test
{
    // Made before the test body and destroyed after it, so components and images live within a
    // running JUCE.
    juce::ScopedJuceInitialiser_GUI juce;
};

} // namespace

TEST_F(FrameTest, AHandledMouseDownCapturesTheMovesAndTheUpWithExactButtons)
{
    CFrame* frame = new CFrame({0, 0, 100, 100}, nullptr, nullptr);
    auto* container = new CViewContainer({20, 20, 80, 80}, frame);
    auto* below = new RecordingView({0, 0, 30, 30}, kMouseEventHandled);
    auto* above = new RecordingView({10, 10, 40, 40}, kMouseEventNotHandled);
    container->addView(below);
    container->addView(above);
    frame->addView(container);

    // The top-most view is asked first; it declines, so the one below takes the mouse, in the
    // container's coordinates, and keeps it while the pointer leaves it.
    CPoint down {35, 35};
    frame->onMouseDown(down, kLButton | kShift);
    CPoint away {95, 5};
    frame->onMouseMoved(away, kLButton | kShift);
    frame->onMouseUp(away, kLButton | kShift);
    // The container starts at 20,20, so 35,35 arrives as 15,15 and 95,5 as 75,-15. The buttons are
    // 2 for the left one plus 16 for shift.
    const std::vector<std::string> expected = {"down 15,15 18", "moved 75,-15 18", "up 75,-15 18"};
    EXPECT_EQ(below->log, expected);
    // The view that declined the press gets neither the moves nor the up.
    EXPECT_EQ(above->log, std::vector<std::string> {"down 15,15 18"});

    // After the up, moves go to the view under the pointer again.
    CPoint over {25, 25};
    frame->onMouseMoved(over, 0);
    EXPECT_EQ(below->log.back(), "moved 5,5 0");

    // A view that needs no moves or up does not capture.
    below->answer = kMouseDownEventHandledButDontNeedMovedOrUpEvents;
    below->log.clear();
    frame->onMouseDown(over, kRButton | kDoubleClick);
    frame->onMouseMoved(away, kRButton);
    frame->onMouseUp(away, kRButton);
    // The buttons are 8 for the right one plus 1024 for the double click. The later move and up at
    // 95,5 lie outside the container, so only a capture could have brought them here.
    EXPECT_EQ(below->log, std::vector<std::string> {"down 5,5 1032"});
    frame->forget();
}

TEST_F(FrameTest, KeysAndTheWheelReachTheFocusedViewWhichHearsWhenItLosesTheFocus)
{
    CFrame* frame = new CFrame({0, 0, 100, 100}, nullptr, nullptr);
    auto* container = new CViewContainer({10, 10, 90, 90}, frame);
    auto* focused = new RecordingView({0, 0, 20, 20}, kMouseEventHandled);
    auto* other = new RecordingView({40, 40, 60, 60}, kMouseEventHandled);
    container->addView(focused);
    container->addView(other);
    frame->addView(container);

    vst::VstKeyCode key {'a', 0, 0};
    EXPECT_EQ(frame->onKeyDown(key), -1) << "no focus, nobody takes the key";
    frame->setFocusView(focused);
    EXPECT_EQ(frame->onKeyDown(key), 1);
    // In the container 60,60 is 50,50, which lies inside the other view; the focused one must get
    // the wheel all the same.
    EXPECT_TRUE(frame->onWheel({60, 60}, 2.0f, 0));
    EXPECT_EQ(focused->log, (std::vector<std::string> {"key 97", "wheel 50,50 2"}));
    EXPECT_TRUE(other->log.empty());

    // A click outside the focused view takes its focus away.
    CPoint elsewhere {55, 55};
    frame->onMouseDown(elsewhere, kLButton);
    EXPECT_EQ(focused->log.back(), "lost focus");
    // The click landed on the other view at 45,45, yet being clicked does not give that view the
    // focus.
    EXPECT_EQ(frame->getFocusView(), nullptr);
    frame->onMouseUp(elsewhere, kLButton);

    // Removing a view forgets it as focus.
    frame->setFocusView(other);
    // The view may be gone after this call, so the test only asks the frame about it; a focus
    // pointer left behind would dangle.
    container->removeView(other, true);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    frame->forget();
}

TEST_F(FrameTest, IdleRedrawsDirtyViewsAndTooltipsComeFromTheViewUnderThePointer)
{
    CFrame* frame = new CFrame({0, 0, 40, 40}, nullptr, nullptr);
    auto* view = new RecordingView({5, 5, 15, 15}, kMouseEventHandled, {255, 0, 0, 255});
    frame->addView(view);
    // Taken as the base, since adding the view may already draw it.
    const int drawsAfterAdding = view->draws;
    EXPECT_EQ(frame->render().getPixelAt(6, 6), juce::Colour(255, 0, 0));

    frame->idle();
    // The equal count also shows that the render() call above did not draw the view again.
    EXPECT_EQ(view->draws, drawsAfterAdding) << "nothing dirty, nothing drawn";
    view->colour = {0, 0, 255, 255};
    view->setDirty();
    frame->idle();
    EXPECT_EQ(view->draws, drawsAfterAdding + 1);
    EXPECT_EQ(frame->render().getPixelAt(14, 14), juce::Colour(0, 0, 255));
    // Right and bottom edges are exclusive: the view ends at 15, so 14,14 is its last pixel and
    // 15,15 is background.
    EXPECT_EQ(frame->render().getPixelAt(15, 15), juce::Colours::black);

    const char tip[] = "Save";
    // The size counts the terminating zero, 5 bytes for "Save".
    view->setAttribute(kCViewTooltipAttribute, sizeof tip, tip);
    EXPECT_EQ(frame->getTooltipAt({8, 8}), "Save");
    EXPECT_EQ(frame->getTooltipAt({20, 20}), "");
    frame->forget();
}

TEST_F(FrameTest, ResizingTheFrameKeepsTheEditorRectangleEqualToTheWindow)
{
    ResizeRecorder editor;
    CFrame* frame = new CFrame({0, 0, 60, 50}, nullptr, &editor);
    EXPECT_TRUE(frame->setSize(80, 30));
    EXPECT_EQ(editor.editorRect().right - editor.editorRect().left, 80);
    EXPECT_EQ(editor.editorRect().bottom - editor.editorRect().top, 30);
    EXPECT_EQ(frame->render().getWidth(), 80);
    EXPECT_EQ(frame->getComponent()->getHeight(), 30);
    frame->forget();
}
