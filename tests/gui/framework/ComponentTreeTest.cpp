#include "gui/framework/AFrame.h"
#include "gui/framework/APanel.h"
#include "gui/framework/AWindow.h"
#include "platform/vstgui/CDrawContext.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr CColor kBackground {30, 30, 30, 255};
constexpr CColor kRed {200, 0, 0, 255};
constexpr CColor kBlue {0, 0, 200, 255};

// A probe that writes focus changes and mouse downs into a journal shared by several probes.
class JournalProbe : public ProbeComponent
{
public:
    JournalProbe(const char* name, std::vector<std::string>& journal, int left, int top, int w, int h)
        : ProbeComponent(left, top, w, h), name(name), journal(journal)
    {
    }

    void takeFocus() override
    {
        ProbeComponent::takeFocus();
        journal.push_back(name + " focus");
    }

    void loseFocus() override
    {
        ProbeComponent::loseFocus();
        journal.push_back(name + " lost");
    }

    bool onMouseDown(int px, int py, long buttons) override
    {
        journal.push_back(name + " down");
        return ProbeComponent::onMouseDown(px, py, buttons);
    }

private:
    std::string name;
    std::vector<std::string>& journal;
};

class Window : public AWindow
{
public:
    Window(int w, int h, bool transient) : transient(transient) { setBounds(0, 0, w, h); }
    bool isTransient() override { return transient; }
    void draw(CDrawContext*, int, int) override {}

private:
    bool transient;
};

// A 60 x 40 popup painted red.
class PaintedWindow : public AWindow
{
public:
    PaintedWindow() { setBounds(0, 0, 60, 40); }
    void draw(CDrawContext* context, int ox, int oy) override
    {
        context->setFillColor(kRed);
        context->fillRect({ox, oy, ox + width, oy + height});
    }
};

// A 200 x 227 frame whose panel frame starts 27 pixels down, as the editor's does.
struct ComponentTreeTest : ::testing::Test
{
    HeadlessFrame rig {200, 227, 27};
    SolidPanel* root = new SolidPanel(kBackground, 200, 200);

    ComponentTreeTest() { rig.setRoot(root); }
};

} // namespace

TEST_F(ComponentTreeTest, FocusMovesBeforeTheChildIsAskedAndARefusedDownRedrawsThePanel)
{
    std::vector<std::string> journal;
    auto* below = new JournalProbe("below", journal, 10, 10, 40, 40);
    auto* above = new JournalProbe("above", journal, 20, 20, 40, 40);
    above->acceptsDown = false;
    root->add(below);
    root->add(above);
    // A full panel draw leaves the children marked undrawn; the next passes draw them (a child
    // over one just repainted is drawn without being marked, until a pass reaches it alone).
    for (int pass = 0; pass < 4 && !root->isDrawn(); ++pass)
        rig.render();
    ASSERT_TRUE(root->isDrawn());

    // The child on top is asked first; it refuses, so the one below is asked next, each getting
    // the focus before it is asked.
    rig.mouseDown(30, 57, kLButton);
    const std::vector<std::string> expected = {"above focus", "above down", "below focus", "above lost", "below down"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(root->getCaptured(), below);
    EXPECT_TRUE(root->isDrawn());
    rig.mouseUp(30, 57, kLButton);

    // Nobody takes a down on the refusing child alone: the panel is to be repainted whole and
    // the captured child loses the focus.
    journal.clear();
    rig.mouseDown(55, 82, kLButton);
    EXPECT_EQ(journal, (std::vector<std::string> {"above focus", "below lost", "above down", "above lost"}));
    EXPECT_EQ(root->getCaptured(), nullptr);
    EXPECT_FALSE(root->isDrawn());
    rig.mouseUp(55, 82, kLButton);
}

TEST_F(ComponentTreeTest, ButtonBitsAndLocalPointsReachTheCapturedChildUnchanged)
{
    auto* probe = new ProbeComponent(50, 40, 30, 30, kRed);
    root->add(probe);
    struct Case
    {
        const char* label;
        long buttons;
    };
    for (const Case& c : {Case {"left", kLButton}, Case {"right", kRButton}, Case {"double", kLButton | kDoubleClick},
                          Case {"shift alt", kLButton | kShift | kAlt}, Case {"control", kRButton | kControl}})
    {
        SCOPED_TRACE(c.label);
        probe->downs.clear();
        probe->ups.clear();
        probe->drags.clear();
        rig.mouseDown(55, 72, c.buttons);
        rig.mouseMove(140, 200, c.buttons);
        rig.mouseUp(140, 200, c.buttons);
        ASSERT_EQ(probe->downs.size(), 1u);
        EXPECT_EQ(probe->downs[0].buttons, c.buttons);
        EXPECT_EQ(probe->downs[0].x, 5);
        EXPECT_EQ(probe->downs[0].y, 5);
        ASSERT_EQ(probe->drags.size(), 1u) << "a drag reaches the child outside it";
        EXPECT_EQ(probe->drags[0].x, 90);
        EXPECT_EQ(probe->drags[0].y, 133);
        ASSERT_EQ(probe->ups.size(), 1u);
        EXPECT_EQ(probe->ups[0].buttons, c.buttons);
    }
}

TEST_F(ComponentTreeTest, TwoRemovalsBeforeARedrawLeaveOnlyTheSecondAreaDirty)
{
    auto* first = new ProbeComponent(10, 10, 20, 20, kRed);
    auto* second = new ProbeComponent(100, 10, 20, 20, kBlue);
    root->add(first);
    root->add(second);
    rig.render();
    root->removeChild(first);
    root->removeChild(second);
    EXPECT_EQ(root->getDirtyRect(), (CRect {100, 10, 120, 30}));
    // The dirty rectangle is painted by the next pass the frame runs (nothing is undrawn, so
    // something else has to ask for it).
    rig.aframe().setDirty(true);
    rig.idle();
    EXPECT_EQ(rig.pixel(15, 27 + 15), kRed) << "the first area is not repainted";
    EXPECT_EQ(rig.pixel(105, 27 + 15), kBackground);
    EXPECT_TRUE(root->getDirtyRect().isEmpty());
    delete first;
    delete second;
}

TEST_F(ComponentTreeTest, AChildAddedDuringIdleEndsThePass)
{
    auto* first = new ProbeComponent(0, 0, 10, 10);
    auto* second = new ProbeComponent(20, 0, 10, 10);
    root->add(first);
    root->add(second);
    ProbeComponent* added = nullptr;
    first->onIdle = [&] {
        if (added == nullptr)
            root->add(added = new ProbeComponent(40, 0, 10, 10));
    };
    root->idle();
    EXPECT_EQ(first->idles, 1);
    EXPECT_EQ(second->idles, 0);
    root->idle();
    EXPECT_EQ(second->idles, 1);
    EXPECT_EQ(added->idles, 1);
}

TEST_F(ComponentTreeTest, PopupsStayInsideTheVisibleAreaAndLastingOnesAreNotReplacedByTransientOnes)
{
    // The view shows the root's rows from the view offset down, 200 rows or 150 with an offset,
    // 27 rows down in the window; popups keep 30 rows above the view's bottom.
    struct Case
    {
        const char* label;
        int viewHeight, viewOffset;
        int w, h, x, y;
        int expectedX, expectedY;
    };
    const Case cases[] = {
        {"fits", 200, 0, 50, 40, 20, 40, 20, 40},
        {"in the top rows of the view", 200, 0, 50, 40, 20, 0, 20, 0},
        {"near the bottom and the right", 200, 0, 50, 40, 180, 190, 150, 130},
        {"wider and taller than the view", 200, 0, 300, 300, 10, 10, 0, 0},
        {"above the offset view", 150, 50, 50, 40, 20, 10, 20, 50},
        {"at the top of the offset view", 150, 50, 50, 40, 20, 50, 20, 50},
        {"near the bottom of the offset view", 150, 50, 50, 40, 20, 150, 20, 130},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        rig.aframe().setSize(200, c.viewHeight, c.viewOffset);
        Window window(c.w, c.h, true);
        window.setPosition(c.x, c.y);
        EXPECT_TRUE(root->openPopup(&window));
        EXPECT_EQ(window.getX(), c.expectedX);
        EXPECT_EQ(window.getY(), c.expectedY);
        root->closePopup(&window);
    }
    rig.aframe().setSize(200, 200, 0);

    // From a sub-panel the position travels up to root coordinates; the same window again stays.
    auto* sub = new SolidPanel(kBlue, 100, 100);
    sub->setPosition(10, 20);
    root->add(sub);
    Window lasting(30, 30, false);
    lasting.setPosition(5, 5);
    EXPECT_TRUE(sub->openPopup(&lasting));
    EXPECT_EQ(lasting.getX(), 15);
    EXPECT_EQ(lasting.getY(), 25);
    lasting.setPosition(60, 60);
    EXPECT_TRUE(root->openPopup(&lasting));
    EXPECT_EQ(lasting.getX(), 60) << "reopening the open popup leaves it where it is";

    Window transient(20, 20, true);
    EXPECT_FALSE(root->openPopup(&transient));
    EXPECT_EQ(root->getPopup(), &lasting);
    EXPECT_EQ(sub->getPopup(), &lasting);
    Window other(20, 20, false);
    EXPECT_TRUE(root->openPopup(&other)) << "a lasting window replaces a lasting one";
    EXPECT_TRUE(root->openPopup(&transient) == false);
    root->closePopup(&lasting);
    EXPECT_EQ(root->getPopup(), &other) << "closing a window that is not open changes nothing";
    root->closePopup(nullptr);
    EXPECT_EQ(root->getPopup(), nullptr);
}

// A popup that closes leaves the frame's pixels at once, with no idle tick between: its place
// shows the panel and a child under it again, from a popup of the root and of a sub-panel alike.
TEST_F(ComponentTreeTest, AClosedPopupsPlaceShowsThePanelAgainAtOnce)
{
    constexpr int kTop = 27;
    root->add(new ProbeComponent(50, 80, 30, 30, kBlue));
    auto* sub = new SolidPanel(kBackground, 100, 100);
    sub->setPosition(100, 100);
    root->add(sub);
    const juce::Image panel = rig.render().createCopy();

    for (APanel* opener : {static_cast<APanel*>(root), static_cast<APanel*>(sub)})
    {
        SCOPED_TRACE(opener == root ? "root" : "sub-panel");
        PaintedWindow popup;
        popup.setPosition(opener == root ? 40 : -60, opener == root ? 70 : -30);
        ASSERT_TRUE(opener->openPopup(&popup));
        const juce::Rectangle<int> place(popup.getX(), popup.getY() + kTop, popup.getWidth(), popup.getHeight());
        EXPECT_EQ(pixelOf(rig.render(), place.getCentreX(), place.getCentreY()), kRed);

        opener->closePopup(&popup);
        const juce::Image& shown = rig.frame().render();
        int differing = 0;
        for (int y = place.getY(); y < place.getBottom(); ++y)
            for (int x = place.getX(); x < place.getRight(); ++x)
                differing += shown.getPixelAt(x, y) != panel.getPixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "pixels of the closed popup's place that are not the panel's";
    }
}

// A change that waits for the next idle (a control's new look, a popup just opened) is painted
// into the frame's image by any draw asked for another part of the window before that idle: the
// place of a popup that closes, the area of another view. It reaches the window all the same.
TEST_F(ComponentTreeTest, AChangePaintedByADrawOfAnotherPartOfTheWindowIsShownToo)
{
    constexpr int kTop = 27;
    auto* probe = new ProbeComponent(10, 10, 30, 30, kBlue);
    root->add(probe);
    PaintedWindow closing;
    closing.setPosition(100, 120);
    ASSERT_TRUE(root->openPopup(&closing));
    ASSERT_EQ(rig.pixel(130, kTop + 140), kRed);
    {
        SCOPED_TRACE("a control's new look, then a popup closes");
        probe->colour = kRed;
        probe->invalidate();
        root->closePopup(&closing);
        EXPECT_EQ(rig.pixel(25, kTop + 25), kRed);
    }
    {
        SCOPED_TRACE("a popup opens, then another view's area is drawn");
        PaintedWindow opening;
        opening.setPosition(100, 120);
        ASSERT_TRUE(root->openPopup(&opening));
        rig.frame().invalidRect({150, kTop + 10, 190, kTop + 50});
        EXPECT_EQ(rig.pixel(130, kTop + 140), kRed);
        root->closePopup(&opening);
    }
}

TEST_F(ComponentTreeTest, HidingAPanelHidesItsChildrenWhileThePanelStillPaintsAndListens)
{
    auto* sub = new SolidPanel(kBlue, 100, 100);
    sub->setPosition(50, 50);
    auto* probe = new ProbeComponent(10, 10, 30, 30, kRed);
    sub->add(probe);
    root->add(sub);
    EXPECT_EQ(rig.pixel(50 + 15, 27 + 50 + 15), kRed);

    sub->setVisible(false);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_FALSE(probe->isVisible());
    // The hidden child is not asked; the panel still takes the down and, refusing it, asks to
    // be repainted, which paints its background where the child was.
    rig.mouseDown(50 + 15, 27 + 50 + 15, kLButton);
    rig.mouseUp(50 + 15, 27 + 50 + 15, kLButton);
    EXPECT_TRUE(probe->downs.empty());
    EXPECT_FALSE(sub->isDrawn());
    rig.idle();
    EXPECT_EQ(rig.pixel(50 + 15, 27 + 50 + 15), kBlue);
}

TEST(ComponentContainerTest, DeleteAllSurvivesChildrenWhoseDestructorsTouchTheirSiblings)
{
    SolidPanel panel(kBackground, 100, 100);
    auto* owner = new ProbeComponent(0, 0, 10, 10);
    auto* owned = new ProbeComponent(10, 0, 10, 10);
    auto* last = new ProbeComponent(20, 0, 10, 10);
    panel.add(owner);
    panel.add(owned);
    panel.add(last);
    panel.add(last);
    int destroyed = 0;
    // The first child owns the second: its destructor takes it out of the panel and deletes it.
    owner->onDestroy = [&] {
        panel.remove(owned);
        delete owned;
        ++destroyed;
    };
    owned->onDestroy = [&] { ++destroyed; };
    last->onDestroy = [&] {
        EXPECT_EQ(last->getParent(), nullptr);
        ++destroyed;
    };
    panel.deleteAll();
    EXPECT_EQ(destroyed, 3) << "each child deleted once, the duplicate entry included";
    EXPECT_TRUE(panel.getChildren().empty());
    EXPECT_TRUE(panel.hasListChanged());
}
