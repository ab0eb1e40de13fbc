/*
 * Drives the vector-mix page in a headless frame and checks where its five handles sit, which
 * shares it shows, how dragging changes a point and how the path is drawn. Points are moved either
 * through the looks, as parameter changes, or with the mouse through the frame. Results are read
 * from handle positions, display texts, the model's journal of set calls and rendered pixels. A
 * point change fills the share displays and a mouse up empties them, so the order of these two
 * matters in the tests.
 */
#include "gui/editor/EnvEditorLayout.h"
#include "gui/editor/MixerEnvEditor.h"
#include "gui/editor/MixerEnvPoint.h"
#include "gui/editor/MixerEnvTab.h"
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

// The vector-mix page as the root of a headless frame, placed where it sits in the envelope
// area, so frame points are page points.
class MixerEnvTest : public ::testing::Test
{
protected:
    MixerEnvTest()
    {
        tab = new MixerEnvTab(&model, &looks, Layout::kTabs.x, Layout::kTabs.y);
        tab->setBounds(0, 0, Layout::kTabs.width, Layout::kTabs.height);
        frame.setRoot(tab);
        // Apart from each other, so that each handle can be pressed alone.
        const float spread[5][2] = {{0.3f, 0.6f}, {0.6f, 0.3f}, {0.8f, 0.8f}, {0.1f, 0.1f}, {0.7f, 0.1f}};
        for (int i = 0; i < 5; ++i)
            placePoint(i, spread[i][0], spread[i][1]);
        // Placing the points has filled the share displays; this mouse up empties them, so each
        // test starts with four empty texts.
        tab->getEditor()->onMouseUp(0, 0, 0);
    }

    // Moves point i through the looks, as a preset load does.
    void placePoint(int i, float px, float py)
    {
        // Each point owns two neighbouring parameters, x then y. Point 3 uses offsets 6 and 7,
        // which the drag test reads as 176 and 177.
        looks.parameterChanged(Layout::kMixerFirstPoint + 2 * i, px);
        looks.parameterChanged(Layout::kMixerFirstPoint + 2 * i + 1, py);
    }

    // Handles follow the page's first child in point order. The cast is unchecked, so another
    // child placed before them would make this return the wrong object.
    MixerEnvPoint* handle(int i)
    {
        return static_cast<MixerEnvPoint*>(tab->getChildren()[1 + i]);
    }

    // Texts in the order A, B, C, D: four corners share the mix, although there are five points.
    std::vector<std::string> shares()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < 4; ++i)
            texts.push_back(tab->getShareDisplay(i)->getText());
        return texts;
    }

    // The order matters: the model takes the address of the looks, and the frame takes both.
    // Destruction runs backwards, so the frame goes first.
    BitmapUser bitmaps;
    VanthorGuiInterface looks;
    EchoModel model {&looks};
    HeadlessFrame frame {Layout::kTabs.width, Layout::kTabs.height, 0, &model, &looks};
    MixerEnvTab* tab = nullptr;
};

} // namespace

// The unit square is shown turned onto its corner. The expected offsets fit x = 43 * (px + py) and
// y = 43 * (1 - px + py), so B at (1, 0) lands at (43, 0).
TEST_F(MixerEnvTest, PointsSitInTheDiamondAndPreviewTheirShares)
{
    // Both layout rectangles use the same coordinates while the page sits at the frame's origin,
    // so the difference is the mixer's corner in page points.
    const int left = Layout::kMixer.x - Layout::kTabs.x;
    const int top = Layout::kMixer.y - Layout::kTabs.y;
    struct Case
    {
        const char* label;
        float px, py;
        int handleX, handleY;
        std::vector<std::string> shares;
    };
    const Case cases[] = {
        {"centre", 0.5f, 0.5f, 43, 43, {"25%", "25%", "25%", "25%"}},
        {"A, left corner", 0.0f, 0.0f, 0, 43, {"100%", "0%", "0%", "0%"}},
        {"B, top corner", 1.0f, 0.0f, 43, 0, {"0%", "100%", "0%", "0%"}},
        {"D, bottom corner", 0.0f, 1.0f, 43, 86, {"0%", "0%", "0%", "100%"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        placePoint(2, c.px, c.py);
        EXPECT_NEAR(handle(2)->getX(), left + c.handleX, 1);
        EXPECT_NEAR(handle(2)->getY(), top + c.handleY, 1);
        EXPECT_EQ(shares(), c.shares);
    }
}

// Built without the fixture, whose constructor moves points and sends a mouse up, so this sees the
// page exactly as constructed.
TEST(MixerEnvTabTest, ShareDisplaysAreEmptyAfterConstruction)
{
    BitmapUser bitmaps;
    VanthorGuiInterface looks;
    EchoModel model {&looks};
    // Set before the tab exists: the constructor itself has to read the y of point 0 from the
    // model.
    model.preset(171, 0.5f);
    MixerEnvTab tab(&model, &looks, Layout::kTabs.x, Layout::kTabs.y);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(tab.getShareDisplay(i)->getText(), "");
        EXPECT_EQ(tab.getTimeDisplay(i)->getText(), "T" + std::to_string(i + 1) + " : 0.00");
    }
    EXPECT_FLOAT_EQ(tab.getEditor()->getPointY(0), 0.5f);
}

TEST_F(MixerEnvTest, ShareDisplaysEmptyAtEveryMouseUpAndFillWhenAPointChanges)
{
    const std::vector<std::string> empty(4, "");
    EXPECT_EQ(shares(), empty);
    // A parameter change alone fills the displays, with no mouse button involved.
    placePoint(0, 0.5f, 0.5f);
    EXPECT_EQ(shares(), std::vector<std::string>(4, "25%"));
    // Six pixels in from the handle's corner is its centre, so the press lands on the handle.
    const int hx = handle(0)->getX() + 6;
    const int hy = handle(0)->getY() + 6;
    frame.mouseDown(hx, hy, kLButton);
    EXPECT_EQ(tab->getEditor()->getSelected(), 0);
    EXPECT_TRUE(handle(0)->isSelected());
    frame.mouseMove(hx + 10, hy, kLButton);
    EXPECT_NE(shares(), empty);
    frame.mouseUp(hx + 10, hy, 0);
    EXPECT_EQ(shares(), empty);
    EXPECT_EQ(tab->getEditor()->getSelected(), -1);
    EXPECT_FALSE(handle(0)->isSelected());
}

// The expected ends fit x += (dx - dy) / 98 and y += (dx + dy) / 98, a fifth of that in fine mode,
// then a clamp to 0..1. For 98, 98 from the centre, x stays at 0.5 while y would reach 2.5 and
// stops at 1.
TEST_F(MixerEnvTest, DraggingAHandleMovesItsPointInTheUnitSquare)
{
    struct Case
    {
        const char* label;
        float startX, startY;
        int dx, dy;
        long buttons;
        float endX, endY;
    };
    const Case cases[] = {
        {"full width right, towards C", 0.0f, 0.0f, 98, 0, kLButton, 1.0f, 1.0f},
        {"full height up, towards B", 0.0f, 1.0f, 0, -98, kLButton, 1.0f, 0.0f},
        {"fine with Shift", 0.0f, 0.0f, 98, 0, kLButton | kShift, 0.2f, 0.2f},
        {"fine with the right button", 0.0f, 0.0f, 98, 0, kRButton, 0.2f, 0.2f},
        {"clamped into the square", 0.5f, 0.5f, 98, 98, kLButton, 0.5f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        placePoint(3, c.startX, c.startY);
        // Cleared after placing the point, so the journal holds just what the drag causes.
        model.journal.clear();
        const int hx = handle(3)->getX() + 6;
        const int hy = handle(3)->getY() + 6;
        frame.mouseDown(hx, hy, c.buttons);
        frame.mouseMove(hx + c.dx, hy + c.dy, c.buttons);
        frame.mouseUp(hx + c.dx, hy + c.dy, 0);
        EXPECT_NEAR(model.getParameter(176), c.endX, 1e-4f);
        EXPECT_NEAR(model.getParameter(177), c.endY, 1e-4f);
        // A drag may write the two parameters of its own point and no others.
        for (const FakeModel::Call& call : model.callsOf("set"))
            EXPECT_TRUE(call.index == 176 || call.index == 177) << call.index;
    }
}

TEST_F(MixerEnvTest, AControlPressSelectsNothingAndTheDragChangesNothing)
{
    placePoint(1, 0.3f, 0.6f);
    model.journal.clear();
    const int hx = handle(1)->getX() + 6;
    const int hy = handle(1)->getY() + 6;
    frame.mouseDown(hx, hy, kLButton | kControl);
    // With a plain left press this move would take the point from (0.3, 0.6) to about (0.91,
    // 0.80), so an empty journal shows that the press was ignored, not that the move was too
    // small.
    frame.mouseMove(hx + 40, hy - 20, kLButton | kControl);
    frame.mouseUp(hx + 40, hy - 20, 0);
    EXPECT_TRUE(model.callsOf("set").empty());
    EXPECT_FALSE(handle(1)->isSelected());
}

TEST_F(MixerEnvTest, ThePathRunsThroughTheHandleCentresInWhite)
{
    // Points 0 to 3 go to the corners A, B, C and D, which makes the first segment run from the
    // left corner to the top one.
    placePoint(0, 0.0f, 0.0f);
    placePoint(1, 1.0f, 0.0f);
    placePoint(2, 1.0f, 1.0f);
    placePoint(3, 0.0f, 1.0f);
    placePoint(4, 0.5f, 0.5f);
    const juce::Image& picture = frame.render();
    writeTestPicture(picture, "mixer-env-path");
    // Halfway along the segment from A (left corner) to B (top corner).
    const int left = Layout::kMixer.x - Layout::kTabs.x;
    const int top = Layout::kMixer.y - Layout::kTabs.y;
    // Handle A starts at x 0 and B at x 43, so the integer midpoint is 21; adding 6 moves from
    // handle corners to centres, giving left + 27.
    const int mx = left + (0 + 43) / 2 + 6;
    const int my = top + (43 + 0) / 2 + 6;
    bool white = false;
    // Searches a 3 by 3 block, since the halved 43 is rounded down and the line may pass one pixel
    // beside the computed point.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            white = white || pixelOf(picture, mx + dx, my + dy) == CColor {255, 255, 255, 255};
    EXPECT_TRUE(white);
}
