/*
 * Checks how ScrollablePane turns pointer positions into world coordinates and how its bars,
 * auto-scroll and option menu steer what is visible. A press is first sorted by where it lands: on
 * a bar it changes scroll or zoom, in the view it reaches the world mouse slots, which
 * RecordingPane stores for comparison. Scroll and zoom are the state behind every conversion, so
 * expected world points are computed with the pane's own screenToWorld after the event. Most tests
 * call the pane directly; the menu and drawing tests run it inside a HeadlessFrame.
 */
#include "gui/framework/AFrame.h"
#include "gui/framework/ScrollablePane.h"
#include "platform/vstgui/COptionMenu.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

constexpr CColor kView {10, 20, 30, 255};
constexpr CColor kTrack {60, 60, 60, 255};
constexpr CColor kThumb {200, 200, 200, 255};
constexpr CColor kMarker {250, 120, 0, 255};
constexpr CColor kCorner {5, 5, 5, 255};

// A pane that records the world points its mouse slots receive.
class RecordingPane : public ScrollablePane
{
public:
    struct Point
    {
        float x;
        float y;
    };

    // The world range is fixed at 0 to 4 across and 0 to 1 up, which the thumb sizes below rely
    // on. Bar sizes of 0 mean no bars.
    RecordingPane(int w, int h, int barHeight, int barWidth)
        : ScrollablePane(w, h, 0.0f, 4.0f, 0.0f, 1.0f, barHeight, barWidth, kView, kTrack, kThumb, kTrack, kMarker,
                         kCorner)
    {
    }

    void drawWorld(float xLeft, float xRight, float yBottom, float yTop, int, int) override
    {
        edges = {xLeft, xRight, yBottom, yTop};
    }
    bool onWorldMouseDown(float wx, float wy, long) override
    {
        downs.push_back({wx, wy});
        return true;
    }
    bool onWorldMouseUp(float wx, float wy, long) override
    {
        ups.push_back({wx, wy});
        return true;
    }
    bool onWorldMouseHover(float, float, long) override { return false; }
    bool onWorldMouseDrag(float wx, float wy) override
    {
        drags.push_back({wx, wy});
        return true;
    }

    std::vector<Point> downs;
    std::vector<Point> ups;
    std::vector<Point> drags;
    std::vector<float> edges;
};

} // namespace

TEST(ScrollablePaneTest, WorldAndScreenMapOntoEachOtherWithinAPixel)
{
    // The zooms cover both ends and the middle. The steps of 17 and 13 pixels sample the view
    // without visiting each pixel, and one pixel of error is allowed for the way there and back.
    for (const float zoom : {1.0f, 0.5f, 0.0f})
    {
        SCOPED_TRACE(zoom);
        RecordingPane pane(318, 158, 0, 0);
        pane.setHorizontalZoom(zoom);
        pane.setVerticalZoom(zoom);
        for (int px = 0; px < 318; px += 17)
            for (int py = 0; py < 158; py += 13)
            {
                float wx = 0.0f;
                float wy = 0.0f;
                pane.screenToWorld((float)px, (float)py, wx, wy);
                float sx = 0.0f;
                float sy = 0.0f;
                pane.worldToScreen(wx, wy, sx, sy);
                EXPECT_LE(std::fabs(sx - px), 1.0f) << px << "," << py;
                EXPECT_LE(std::fabs(sy - py), 1.0f) << px << "," << py;
            }
    }
}

TEST(ScrollablePaneTest, DraggingOutsideTheViewAutoScrollsByCappedSteps)
{
    RecordingPane pane(200, 100, 0, 0);
    pane.setHorizontalZoom(0.0f);
    pane.onMouseDown(100, 50, kLButton);
    struct Case
    {
        const char* label;
        int x;
        float step;
    };
    // The step is 1 pixel plus a tenth of the distance outside, at most 3: 5 outside gives 1.5, 12
    // gives 2.2, and 25 would give 3.5. Dividing by the view width of 200 turns it into scroll.
    // The order matters, since the two moves to the right give the scroll room to fall by 2.2 at
    // the end.
    for (const Case& c : {Case {"25 right: capped at 3", 225, 3.0f}, Case {"5 right", 205, 1.5f},
                          Case {"inside", 150, 0.0f}, Case {"12 left", -12, -2.2f}})
    {
        SCOPED_TRACE(c.label);
        const float before = pane.getHorizontalScroll();
        pane.onMouseDrag(c.x, 50, kLButton);
        EXPECT_NEAR(pane.getHorizontalScroll() - before, c.step / 200.0f, 1e-6f);
    }
    // The drag reports the pointer clamped into the view.
    ASSERT_EQ(pane.drags.size(), 4u);
    float wx = 0.0f;
    float wy = 0.0f;
    // Converted with the scroll as it stands after the last drag, so a match shows that the pane
    // scrolls first and reports the point afterwards.
    pane.screenToWorld(0.0f, 50.0f, wx, wy);
    EXPECT_FLOAT_EQ(pane.drags.back().x, wx);
    pane.onMouseUp(300, -40, kLButton);
    // x = 300 is held to 199, the last column, and y = -40 to row 0.
    pane.screenToWorld(199.0f, 0.0f, wx, wy);
    ASSERT_EQ(pane.ups.size(), 1u);
    EXPECT_FLOAT_EQ(pane.ups[0].x, wx) << "a mouse-up outside reports the nearest view pixel";
    EXPECT_FLOAT_EQ(pane.ups[0].y, wy);

    // With the whole range visible, auto-scroll moves the scroll values and not the picture.
    RecordingPane whole(200, 100, 0, 0);
    whole.setHorizontalZoom(1.0f);
    whole.setVerticalZoom(1.0f);
    whole.onMouseDown(10, 10, kLButton);
    whole.onMouseDrag(260, 10, kLButton);
    EXPECT_GT(whole.getHorizontalScroll(), 0.0f);
    whole.screenToWorld(0.0f, 0.0f, wx, wy);
    EXPECT_FLOAT_EQ(wx, 0.0f);
}

TEST(ScrollablePaneTest, SetWorldRangeKeepsTheZoomAndRestartsTheScroll)
{
    RecordingPane pane(200, 100, 0, 0);
    pane.setVerticalZoom(0.3f);
    pane.onMouseDown(100, 50, kLButton);
    pane.onMouseDrag(260, 130, kLButton);
    // A precondition: unless the drag has moved the vertical scroll off 0.5, the check for its
    // restart at 0.5 would prove nothing.
    ASSERT_NE(pane.getVerticalScroll(), 0.5f);
    pane.setWorldRange(-1.0f, 1.0f, -2.0f, 2.0f);
    EXPECT_FLOAT_EQ(pane.getVerticalZoom(), 0.3f);
    EXPECT_FLOAT_EQ(pane.getVerticalScroll(), 0.5f);
    EXPECT_FLOAT_EQ(pane.getHorizontalScroll(), 0.0f);
}

TEST(ScrollablePaneTest, BarsScrollAndZoomAndAFullThumbNeverDividesByZero)
{
    // 200 x 100 with a 10-pixel bar below and a 10-pixel bar to the right: view 190 x 90.
    RecordingPane pane(200, 100, 10, 10);
    pane.setHorizontalZoom(0.0f);
    // Horizontal track: 0.8 x 190 = 152 pixels; thumb = (1/4) x 152 = 38.
    pane.onMouseDown(100, 95, kLButton); // a click on the track centres the thumb there
    // The thumb can travel 152 - 38 = 114 pixels. Centring it on 100 puts its left edge at 100 -
    // 19 = 81, so the scroll is 81 / 114, about 0.71. The drag then adds 20 pixels to the 81.
    EXPECT_NEAR(pane.getHorizontalScroll(), (100.0f - 19.0f) / 114.0f, 1e-5f);
    pane.onMouseDrag(120, 95, kLButton);
    EXPECT_NEAR(pane.getHorizontalScroll(), (100.0f - 19.0f + 20.0f) / 114.0f, 1e-5f);
    pane.onMouseUp(120, 95, kLButton);
    EXPECT_TRUE(pane.downs.empty());

    // In the zoom zone (the outer 20 % of the bar) the press sets the zoom.
    pane.onMouseDown(190 - 19, 95, kLButton);
    // The zone is the last 38 of 190 pixels, from 152 on, so 171 is its middle. One pixel is worth
    // about 0.026 of zoom, hence the tolerance.
    EXPECT_NEAR(pane.getHorizontalZoom(), 0.5f, 0.03f);
    pane.onMouseUp(190 - 19, 95, kLButton);

    // A thumb that fills its track: dragging it keeps the scroll at 0 instead of dividing by 0.
    pane.setHorizontalZoom(1.0f);
    // At zoom 1 the thumb is as long as the track, 152 pixels, and the travel that divides the
    // scroll is 0.
    pane.onMouseDown(50, 95, kLButton);
    pane.onMouseDrag(90, 95, kLButton);
    EXPECT_EQ(pane.getHorizontalScroll(), 0.0f);
    EXPECT_TRUE(std::isfinite(pane.getHorizontalScroll()));
    pane.onMouseUp(90, 95, kLButton);

    // Without bars no press ever lands in a bar: the whole pane is view.
    RecordingPane bare(200, 100, 0, 0);
    bare.onMouseDown(199, 99, kLButton);
    EXPECT_EQ(bare.downs.size(), 1u);
}

TEST(ScrollablePaneTest, TheMouseUpAfterTheOptionMenuOpensIsSwallowed)
{
    HeadlessFrame rig(300, 227, 27);
    auto* root = new SolidPanel(kCorner, 300, 200);
    auto* pane = new RecordingPane(200, 100, 0, 0);
    pane->setPosition(10, 10);
    root->add(pane);
    rig.setRoot(root);
    auto* menu = new COptionMenu({}, pane, 0);
    menu->addEntry("Reset");
    pane->setOptionMenu(menu);

    rig.mouseDown(50, 60, kRButton);
    EXPECT_TRUE(menu->isPoppedUp());
    EXPECT_TRUE(pane->downs.empty());
    rig.mouseUp(50, 60, kRButton);
    EXPECT_TRUE(pane->ups.empty());

    // This click also shows that the swallowing covers one mouse-up and then ends: both its press
    // and its release arrive.
    rig.mouseDown(50, 60, kRButton | kShift);
    rig.mouseUp(50, 60, kRButton | kShift);
    EXPECT_EQ(pane->downs.size(), 1u) << "only the right button alone opens the menu";
    EXPECT_EQ(pane->ups.size(), 1u);
    rig.aframe().closeOptionMenu();
    // The menu is counted by reference; this gives up the reference the test got from new, after
    // the menu has been closed.
    menu->forget();
}

TEST(ScrollablePaneTest, DrawsViewBarsZoneMarkersAndCorner)
{
    HeadlessFrame rig(220, 147, 27);
    auto* root = new SolidPanel(kCorner, 220, 120);
    auto* pane = new RecordingPane(200, 100, 10, 10);
    pane->setPosition(10, 10);
    root->add(pane);
    rig.setRoot(root);
    const juce::Image& picture = rig.render();
    writeTestPicture(picture, "scrollable-pane");
    const int ox = 10;
    // The root is drawn 27 pixels down in the frame's picture, so pane coordinates need that
    // offset as well as the pane's own position.
    const int oy = 27 + 10;
    EXPECT_EQ(pixelOf(picture, ox + 50, oy + 40), kView);
    EXPECT_EQ(pixelOf(picture, ox + 120, oy + 95), kTrack) << "horizontal track";
    // At zoom 0 and scroll 0 the thumb covers the first 38 pixels of the track, so x = 20 hits it
    // and x = 120 does not.
    EXPECT_EQ(pixelOf(picture, ox + 20, oy + 95), kThumb) << "thumb at scroll 0";
    EXPECT_EQ(pixelOf(picture, ox + 195, oy + 95), kCorner);
    // y = 75 lies in the lowest fifth of the 90-pixel bar, which starts at 72.
    EXPECT_EQ(pixelOf(picture, ox + 195, oy + 95 - 20), kMarker) << "vertical zoom marker at zoom 0";
    ASSERT_EQ(pane->edges.size(), 4u);
    EXPECT_FLOAT_EQ(pane->edges[0], 0.0f);
}
