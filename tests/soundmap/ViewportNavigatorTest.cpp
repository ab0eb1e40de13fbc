/*
 * Checks a viewport that reports to several listeners, and a small navigator that shows and moves
 * the viewport's visible area over a larger content. The listener test builds its own viewport and
 * reads the order of the calls from a shared text log. The other tests share a fixture that binds
 * one navigator to one viewport; they scroll, resize or swap the content and read back the
 * fractions, rectangle, marker or picture. The tests run no message loop, so they call the timer
 * callback themselves where a delayed picture is due.
 */
#include "tests/soundmap/MapMouseEvents.h"
#include "tests/soundmap/MapRecords.h"
#include "tests/support/DesktopAtoms.h"

#include "soundmap/CMapLookAndFeel.h"
#include "soundmap/CMapNavigator.h"
#include "soundmap/ViewportExt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Writes every notification it gets into a shared log, under its own name.
class LoggingListener : public juce::ViewportListener
{
public:
    LoggingListener(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}

    void viewedComponentChanged(juce::Viewport*, juce::Component* component) override
    {
        log.push_back(name + (component != nullptr ? " component" : " none"));
    }
    void visibleAreaChanged(juce::Viewport*, int x, int y, int w, int h) override
    {
        log.push_back(name + " area " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + ","
                      + std::to_string(h));
    }

private:
    std::string name;
    // Held by reference so that several listeners interleave in one log; the vector must outlive
    // them.
    std::vector<std::string>& log;
};

// Makes the browser's look JUCE's default for the life of the object, so that the components
// made after it take its 14-pixel scroll bars.
class DefaultLook
{
public:
    explicit DefaultLook(juce::LookAndFeel& look) { juce::LookAndFeel::setDefaultLookAndFeel(&look); }
    // Passing null returns to JUCE's built-in look, not to whichever was set before, so two of
    // these objects do not nest.
    ~DefaultLook() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }
};

// A component painted all over in one colour, so a picture of it tells which one it is.
class Plain : public juce::Component
{
public:
    explicit Plain(juce::Colour colour) : colour(colour) {}
    void paint(juce::Graphics& g) override { g.fillAll(colour); }

private:
    juce::Colour colour;
};

// Both colours are opaque, so a pixel of the picture can be compared with them exactly.
const juce::Colour kFirstColour(0xFF102030);
const juce::Colour kSecondColour(0xFFC0A080);

// A 512 x 512 viewport with the browser's 14-pixel scroll bars over a content of a given side,
// and a 128 x 128 navigator bound to it.
class ViewportNavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        viewport.setBounds(0, 0, 512, 512);
        content = new Plain(kFirstColour);
        content->setSize(1024, 1024);
        // Passing true hands the content to the viewport, which deletes it when another component
        // replaces it or the viewport goes.
        viewport.setViewedComponent(content, true);
        navigator.setBounds(0, 0, 128, 128);
        navigator.setViewport(&viewport);
        // the fractions are first taken with the picture
        navigator.timerCallback();
    }

    // Unbinds the two while both are still alive.
    void TearDown() override { navigator.setViewport(nullptr); }

    // Presses, moves once and releases, by calling the navigator's handlers directly. The drag
    // event carries the press point as well as the new one, so the distance moved can be taken
    // from the event itself.
    void drag(float fromX, float fromY, float toX, float toY)
    {
        navigator.mouseDown(mouseEventAt(navigator, fromX, fromY));
        const juce::Time now = juce::Time::getCurrentTime();
        const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
        navigator.mouseDrag(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {toX, toY}, left,
                                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                             &navigator, &navigator, now, {fromX, fromY}, now, 1, false));
        navigator.mouseUp(mouseEventAt(navigator, toX, toY));
    }

    // The order of these members matters. JUCE starts before the look exists, and the look becomes
    // the default before the viewport and navigator are built. Teardown runs in reverse: the
    // navigator goes before its viewport, and the default is cleared before the look it points to
    // is destroyed.
    DesktopAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;
    CMapLookAndFeel look;
    DefaultLook defaultLook {look};
    juce::ViewportExt viewport;
    // Owned by the viewport, so it dangles once a test sets another viewed component.
    juce::Component* content = nullptr;
    CMapNavigator navigator;
};

TEST(ViewportExtTest, ListenersAreToldOnceEachLastAddedFirstComponentBeforeArea)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::vector<std::string> log;
    LoggingListener first("first", log);
    LoggingListener second("second", log);
    LoggingListener stranger("stranger", log);
    juce::ViewportExt viewport;
    viewport.setScrollBarsShown(false, false);
    viewport.setBounds(0, 0, 100, 80);
    viewport.addListener(&first);
    viewport.addListener(&second);
    // Adding a listener twice must not double its calls or change its place, and removing one that
    // was not added must do nothing.
    viewport.addListener(&first);
    viewport.removeListener(&stranger);

    auto* content = new juce::Component();
    content->setSize(300, 200);
    viewport.setViewedComponent(content, true);
    const std::vector<std::string> expected = {"second component", "first component", "second area 0,0,100,80",
                                               "first area 0,0,100,80"};
    EXPECT_EQ(expected, log);

    log.clear();
    viewport.removeListener(&second);
    viewport.setViewPosition(30, 40);
    // The second, identical move must add nothing to the log.
    viewport.setViewPosition(30, 40);
    EXPECT_EQ(std::vector<std::string> {"first area 30,40,100,80"}, log);
    EXPECT_EQ(juce::Rectangle<int>(30, 40, 100, 80), viewport.getViewArea());

    log.clear();
    viewport.setViewedComponent(nullptr);
    // Only the first entry is pinned down; an area notice may follow it.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("first none", log.front());
}

TEST_F(ViewportNavigatorTest, FractionsFollowTheVisibleArea)
{
    // 512 less the 14-pixel scroll bars shows 498 of the 1024 map pixels.
    const float side = 498.0f / 1024.0f;
    EXPECT_FLOAT_EQ(side, navigator.getFractions().getWidth());
    EXPECT_FLOAT_EQ(side, navigator.getFractions().getHeight());
    EXPECT_FLOAT_EQ(62.25f, navigator.getViewRectangle().getWidth());

    viewport.setViewPosition(400, 80);
    // The navigator shows 1024 map pixels in 128, so 8 to 1: 400 / 8 = 50, 80 / 8 = 10 and 498 / 8
    // = 62.25.
    EXPECT_EQ(juce::Rectangle<float>(50.0f, 10.0f, 62.25f, 62.25f), navigator.getViewRectangle());

    // the whole content fits: the rectangle covers the navigator and cannot move
    viewport.setViewPosition(0, 0);
    // At exactly 512 the content needs no scroll bars, so the full side is visible and the
    // fraction is 1.
    content->setSize(512, 512);
    EXPECT_EQ(juce::Rectangle<float>(0.0f, 0.0f, 1.0f, 1.0f), navigator.getFractions());
    drag(64.0f, 64.0f, 120.0f, 120.0f);
    EXPECT_EQ(juce::Point<int>(0, 0), viewport.getViewPosition());
}

TEST_F(ViewportNavigatorTest, DraggingTheRectangleScrollsWithinTheEdges)
{
    struct Case
    {
        const char* label;
        float fromX, fromY, toX, toY;
        juce::Point<int> position;
    };
    // The furthest position is 1024 - 498 = 526. The rectangle starts at 0 and is 62.25 wide, so a
    // press at 10 takes hold of it and a press at 100 misses.
    const Case cases[] = {
        {"by 16 pixels is 128 map pixels", 10.0f, 10.0f, 26.0f, 42.0f, {128, 256}},
        {"past the right and bottom edges", 10.0f, 10.0f, 300.0f, 300.0f, {526, 526}},
        {"past the left and top edges", 10.0f, 10.0f, -300.0f, -300.0f, {0, 0}},
        {"from outside the rectangle", 100.0f, 100.0f, 10.0f, 10.0f, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        viewport.setViewPosition(0, 0);
        drag(c.fromX, c.fromY, c.toX, c.toY);
        EXPECT_EQ(c.position, viewport.getViewPosition());
    }
}

TEST_F(ViewportNavigatorTest, MarkerSitsAtTheCurrentRecord)
{
    EXPECT_FALSE(navigator.getMarker().isVisible());
    const PresetMapRecord record = mapRecord(1, 2, 1000.0f, 500.0f);
    navigator.setCurrentRecord(&record);
    EXPECT_TRUE(navigator.getMarker().isVisible());
    // 1000 / 8 = 125 and 500 / 8 = 62.5, which becomes 62: the marker's top left corner, not its
    // centre, sits at the scaled place.
    EXPECT_EQ(juce::Rectangle<int>(125, 62, 9, 9), navigator.getMarker().getBounds());
    EXPECT_EQ(2, navigator.getMarker().getEffectiveType());
    EXPECT_TRUE(navigator.getMarker().getToggleState());
    navigator.setCurrentRecord(nullptr);
    EXPECT_FALSE(navigator.getMarker().isVisible());
}

TEST_F(ViewportNavigatorTest, PictureIsRetakenHalfASecondAfterTheViewedComponentChanges)
{
    ASSERT_TRUE(navigator.getSnapshot().isValid());
    EXPECT_EQ(kFirstColour, navigator.getSnapshot().getPixelAt(64, 64));
    EXPECT_FALSE(navigator.isTimerRunning());
    auto* next = new Plain(kSecondColour);
    next->setSize(2048, 2048);
    viewport.setViewedComponent(next, true);
    EXPECT_TRUE(navigator.isTimerRunning());
    // Until the timer fires the old picture stays, although its component has already been
    // replaced.
    EXPECT_EQ(kFirstColour, navigator.getSnapshot().getPixelAt(64, 64));
    navigator.timerCallback();
    EXPECT_EQ(kSecondColour, navigator.getSnapshot().getPixelAt(64, 64));
    EXPECT_FLOAT_EQ(498.0f / 2048.0f, navigator.getFractions().getWidth());
}

// The picture is taken at the navigator's size, never at the viewed component's: a map zoomed to
// 5120 pixels gives a picture of 128.
TEST_F(ViewportNavigatorTest, ThePictureNeverOutgrowsTheNavigator)
{
    struct Case
    {
        int side;
        int picture;
    };
    const Case cases[] = {{5120, 128}, {1024, 128}, {300, 128}, {100, 100}, {0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.side);
        // Resizing alone must renew the picture, with no timer callback. Each side differs from
        // the one before, starting from the fixture's 1024, because JUCE reports no resize when
        // the size stays the same.
        content->setSize(c.side, c.side);
        EXPECT_EQ(c.picture, navigator.getSnapshot().getWidth());
        EXPECT_EQ(c.picture, navigator.getSnapshot().getHeight());
        if (c.picture > 0)
        {
            // The last pixel shows that the picture is filled right to its corner.
            EXPECT_EQ(kFirstColour, navigator.getSnapshot().getPixelAt(c.picture - 1, c.picture - 1));
        }
    }
}

} // namespace
