/*
 * Tests the panel frame's pointer handling, painting and sizing, the process-wide picture cache
 * and the rectangle intersection. The frame tests send window events through a headless window to
 * a probe that fills the root, then compare what the probe recorded in root coordinates. Resizing
 * also involves the host, which can refuse the new size. The cache tests share one static cache,
 * so they use separate picture ids and must give back each user they add.
 */
#include "gui/framework/AFrame.h"
#include "gui/framework/BitmapCache.h"
#include "gui/framework/RectIntersect.h"
#include "platform/vstgui/CBitmap.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/NoLearnModel.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

constexpr CColor kFrameBackground {40, 40, 40, 255};

// The panel frame starts 27 rows down in the window, so a window row minus 27 is a root row while
// the view offset is 0. The probe covers the whole root and thus receives the pointer events sent
// below that edge.
struct FrameTestBase : ::testing::Test
{
    HeadlessFrame rig {300, 227, 27};
    SolidPanel* root = new SolidPanel(kFrameBackground, 300, 200);
    ProbeComponent* probe = new ProbeComponent(0, 0, 300, 200, {90, 90, 90, 255});

    FrameTestBase()
    {
        root->add(probe);
        rig.setRoot(root);
    }
};

using AFrameTest = FrameTestBase;

// Ids that have no picture in the plug-in: the cache still makes an (empty) bitmap for them.
constexpr int kUnusedIdA = 64001;
// The ids differ between tests because the first request for an id decides how its picture is
// made, and an earlier test would otherwise have settled it.
constexpr int kUnusedIdB = 64002;
constexpr int kUnusedIdC = 64003;

} // namespace

TEST_F(AFrameTest, ADragIsForwardedOnlyWhileTheButtonsEqualThoseOfTheMouseDown)
{
    rig.mouseDown(10, 40, kLButton);
    rig.mouseMove(12, 40, kLButton);
    // An added button or a modifier such as Shift makes the state differ from the mouse down, so
    // this move and the next are dropped. The drag resumes once the state matches again.
    rig.mouseMove(14, 40, kLButton | kRButton);
    rig.mouseMove(16, 40, kLButton | kShift);
    rig.mouseMove(18, 40, kLButton);
    // Repeats the last position and adds no drag, which leaves two in all: x 12 and x 18. Window
    // row 40 arrives as 40 - 27 = 13.
    rig.mouseMove(18, 40, kLButton);
    rig.mouseUp(18, 40, kLButton);
    ASSERT_EQ(probe->drags.size(), 2u);
    EXPECT_EQ(probe->drags[0].x, 12);
    EXPECT_EQ(probe->drags[1].x, 18);
    EXPECT_EQ(probe->drags[1].y, 13);
}

TEST_F(AFrameTest, HoverComesOnlyWithMovementAndNeverWhileAButtonIsDown)
{
    rig.mouseMove(50, 60, 0);
    // Idling twice after a single move tells a hover caused by movement from one repeated on each
    // idle.
    rig.idle();
    rig.idle();
    ASSERT_EQ(probe->hovers.size(), 1u) << "a pointer that does not move makes no second hover";
    EXPECT_EQ(probe->hovers[0].y, 33);

    rig.mouseDown(60, 60, kLButton);
    rig.mouseMove(70, 60, kLButton);
    rig.idle();
    EXPECT_EQ(probe->hovers.size(), 1u);
    rig.mouseUp(70, 60, kLButton);
    // The release alone is not enough for this check; a new move without buttons brings the second
    // hover.
    rig.mouseMove(80, 60, 0);
    rig.idle();
    EXPECT_EQ(probe->hovers.size(), 2u);
}

TEST_F(AFrameTest, ADrawAfterCloseMakesANewImageAndPaintsTheWholeTree)
{
    rig.render();
    // Kept as a base for comparison, since the number of draws made during setup does not matter
    // here.
    const int fullDraws = root->backgroundDraws;
    rig.aframe().setDirty(true);
    rig.idle();
    EXPECT_EQ(root->backgroundDraws, fullDraws) << "nothing undrawn, nothing painted";

    // Closing hides the tree, so the next draw shows the root's grey 40 where the probe's 90 was.
    // The one extra background draw shows that painting starts over although nothing was
    // invalidated.
    rig.aframe().close();
    EXPECT_FALSE(probe->isVisible());
    rig.aframe().setDirty(true);
    rig.idle();
    EXPECT_EQ(root->backgroundDraws, fullDraws + 1);
    EXPECT_EQ(rig.pixel(5, 30), kFrameBackground) << "the hidden tree shows the root's background";
}

TEST_F(AFrameTest, SetSizeLimitsTheViewOffsetToWhatTheRootCanShow)
{
    struct Case
    {
        const char* label;
        int height;
        int offset;
        int expected;
    };
    // The root is 200 rows high, so a view of 150 allows an offset of at most 50, and 120 is cut
    // to that. An offset of -1 keeps the current one. A view of 250 leaves no room to scroll and
    // gives 0.
    const Case cases[] = {
        {"fits", 150, 30, 30},
        {"larger than the root below it", 150, 120, 50},
        {"kept", 150, -1, 50},
        {"root shorter than the view", 250, 20, 0},
    };
    // The cases share one frame and depend on their order: "kept" expects the 50 left by the case
    // before it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(rig.aframe().setSize(300, c.height, c.offset));
        EXPECT_EQ(rig.aframe().getViewOffset(), c.expected);
        CRect size;
        rig.frame().getSize(size);
        EXPECT_EQ(size.height(), 27 + c.height);
        EXPECT_EQ(rig.aframe().getVisibleRect(), (CRect {0, c.expected, 300, c.height + c.expected}));
    }
    // The view shows the root from the offset down.
    rig.aframe().setSize(300, 150, 50);
    // With an offset of 50, window row 27 is the first visible row and shows root row 50. The
    // probe is repainted red to prove it for drawing, and the click below proves it for input.
    probe->colour = {255, 0, 0, 255};
    probe->invalidate();
    rig.idle();
    EXPECT_EQ(rig.pixel(5, 27), (CColor {255, 0, 0, 255}));
    rig.mouseDown(5, 27, kLButton);
    rig.mouseUp(5, 27, kLButton);
    ASSERT_EQ(probe->downs.size(), 1u);
    EXPECT_EQ(probe->downs[0].y, 50) << "root coordinates count from the top of the root, not of the view";
}

namespace
{

// A host that answers window sizes as told, and notes the frame's size while it answers.
class SizingModel : public NoLearnModel
{
public:
    SizingModel() : NoLearnModel(nullptr) {}

    bool sizeWindow(int width, int height) override
    {
        asked = {width, height};
        // The host has to exist before the window that takes its address, so frame stays null
        // until the test sets it. The size is read during the call because setSize has to change
        // the frame before it asks.
        if (frame != nullptr)
            frame->getSize(frameWhileAsked);
        return takes;
    }

    CFrame* frame = nullptr;
    bool takes = true;
    CPoint asked;
    CRect frameWhileAsked;
};

} // namespace

TEST(AFrameSizeTest, TheFrameKeepsItsSizeAndOffsetWhenTheHostRefusesTheWindowSize)
{
    for (const bool takes : {true, false})
    {
        SCOPED_TRACE(takes ? "taken" : "refused");
        SizingModel host;
        HeadlessFrame rig(300, 227, 27, &host);
        rig.setRoot(new SolidPanel(kFrameBackground, 300, 200));
        host.frame = &rig.frame();
        host.takes = takes;

        // 150 rows of view plus the 27 above make the 177 that the host is asked for. On refusal
        // the frame goes back to 227 and the offset to 0.
        EXPECT_EQ(rig.aframe().setSize(300, 150, 50), takes);
        EXPECT_EQ(host.asked, (CPoint {300, 177}));
        EXPECT_EQ(host.frameWhileAsked.height(), 177) << "a host reading the editor's size while it answers finds the new one";
        CRect size;
        rig.frame().getSize(size);
        EXPECT_EQ(size.height(), takes ? 177 : 227);
        EXPECT_EQ(rig.aframe().getViewOffset(), takes ? 50 : 0);
        EXPECT_EQ(rig.aframe().getVisibleRect(), takes ? (CRect {0, 50, 300, 200}) : (CRect {0, 0, 300, 200}));
    }
}

TEST(BitmapCacheTest, APictureIsMadeOnceAndKeepsTheTransparencyOfItsFirstRequest)
{
    // The first request for this id is a plain one, so the later transparent request gets the same
    // bitmap without a transparent colour. The second id is asked for in the reverse order and
    // keeps its colour.
    CBitmap* plain = BitmapCache::getBitmap(kUnusedIdA);
    EXPECT_EQ(BitmapCache::getBitmap(kUnusedIdA), plain);
    EXPECT_EQ(BitmapCache::getTransparentBitmap(kUnusedIdA), plain);
    EXPECT_FALSE(plain->hasTransparentColor());
    CBitmap* keyed = BitmapCache::getTransparentBitmap(kUnusedIdB);
    EXPECT_TRUE(keyed->hasTransparentColor());
    EXPECT_EQ(keyed->getTransparentColor(), (CColor {0, 255, 0, 0}));
    EXPECT_EQ(BitmapCache::getBitmap(kUnusedIdB), keyed);
    EXPECT_EQ(plain->getWidth(), 0);
}

TEST(BitmapCacheTest, PicturesAreReleasedOnlyWhenTheLastUserLeaves)
{
    BitmapCache::addUser();
    BitmapCache::addUser();
    CBitmap* held = BitmapCache::getBitmap(kUnusedIdC);
    // The test takes a reference of its own, making two with the cache's. Without it the bitmap
    // could be gone after the last removeUser, and its count could no longer be read.
    held->remember();
    EXPECT_EQ(held->getNbReference(), 2);
    BitmapCache::removeUser();
    EXPECT_EQ(held->getNbReference(), 2) << "one user is left";
    BitmapCache::removeUser();
    EXPECT_EQ(held->getNbReference(), 1) << "the cache let its reference go";
    held->forget();
    EXPECT_EQ(BitmapCache::getUserCount(), 0);
}

TEST(BitmapCacheConcurrencyTest, EditorsOnSeveralThreadsShareTheCacheSafely)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<bool> go {false};
    std::vector<std::thread> threads;
    // Sized before the threads start, so each one appends to its own inner vector and no lock is
    // needed.
    std::vector<std::vector<CBitmap*>> seen(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Holds the threads until all have been created, so that their first requests for the
            // same 16 ids overlap.
            while (!go)
                std::this_thread::yield();
            BitmapCache::addUser();
            for (int i = 0; i < kRounds; ++i)
                seen[(size_t)t].push_back(BitmapCache::getBitmap(65000 + i % 16));
            // A user that stays keeps every picture alive for the others.
        });
    BitmapCache::addUser();
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    // Compared before any user is removed: while the pictures live, equal pointers mean the same
    // bitmap and not a reused address.
    for (int i = 0; i < kRounds; ++i)
        for (int t = 1; t < kThreads; ++t)
            EXPECT_EQ(seen[(size_t)t][(size_t)i], seen[0][(size_t)i]);
    // Five removals: one for each of the four threads, which left their user in place, and one for
    // this thread.
    for (int t = 0; t <= kThreads; ++t)
        BitmapCache::removeUser();
    EXPECT_EQ(BitmapCache::getUserCount(), 0);
}

TEST(RectIntersectTest, EmptyInputsGiveTheEmptyRectangleAndDisjointOnesStayUnnormalised)
{
    struct Case
    {
        const char* label;
        CRect a;
        CRect b;
        CRect expected;
    };
    // The result takes the larger left and top and the smaller right and bottom. For the disjoint
    // pair that gives {20, 20, 10, 10}, with left beyond right, so callers must not take it for a
    // normal rectangle. In "a empty" the same rule would give {4, 4, 4, 9}, but an empty input
    // yields kEmptyRect instead.
    const Case cases[] = {
        {"overlap", {0, 0, 10, 10}, {5, 2, 20, 8}, {5, 2, 10, 8}},
        {"a empty", {4, 4, 4, 9}, {0, 0, 10, 10}, kEmptyRect},
        {"b empty", {0, 0, 10, 10}, kEmptyRect, kEmptyRect},
        {"disjoint", {0, 0, 10, 10}, {20, 20, 30, 30}, {20, 20, 10, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(rectIntersect(c.a, c.b), c.expected);
    }
}
