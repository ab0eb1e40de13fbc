/*
 * Checks how an animation steps through numbered frames, what it tells its listeners and when it
 * holds or drops decoded pictures. The tests call play or preload and then idle by hand: a run
 * advances with the time on FakeClock, a preload with the number of idle calls. Frames are bitmaps
 * under consecutive ids in the cache, put there by putFrames where a test needs pictures. Both
 * release and the destructor let the cache drop the frames the animation had decoded.
 */
#include "gui/framework/ABitmap.h"
#include "gui/framework/ABitmapAnim.h"
#include "gui/framework/ABitmapAnimListener.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

constexpr int kFirstFrameId = 61000;

// Keeps both kinds of report in one list, so a test can check their order as well as their text.
struct Journal : ABitmapAnimListener
{
    void animationFinished(ABitmapAnim* animation) override
    {
        events.push_back("end at frame " + std::to_string(animation->getCurrentFrame()));
    }
    void frameReached(ABitmapAnim*, const std::string& name) override { events.push_back(name); }

    std::vector<std::string> events;
};

// Frames of 10 x 10 pixels, frame i filled with red level 10 i.
void putFrames(int firstId, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // The image is created without being cleared, so the fill below has to cover it. The red
        // level fits its byte up to frame 25, at 250.
        juce::Image image(juce::Image::ARGB, 10, 10, false);
        image.clear(image.getBounds(), juce::Colour((juce::uint8)(10 * i), 0, 0));
        BitmapCache::putBitmap(firstId + i, new CBitmap(image));
    }
}

} // namespace

TEST(BitmapAnimTest, ARunBackwardsAtFiveFramesPerSecondEndsAtTwoPointSixSeconds)
{
    FakeClock clock;
    ABitmapAnim animation(kFirstFrameId, 13);
    Journal journal;
    animation.addListener(&journal);
    animation.setFps(5);
    // The run starts at frame 12 and makes 12 steps down to frame 0. Each frame lasts 200 ms, the
    // last one included: frame 0 comes up at 2400 ms and the end is reported at 2600 ms.
    animation.play(12, 12, -1);
    EXPECT_EQ(animation.getCurrentFrame(), 12);

    std::vector<int> shown;
    int64_t endedAt = -1;
    // The loop goes on past the expected end, so that a second end report would show in the
    // journal.
    for (int64_t t = 0; t <= 3000; t += 100)
    {
        animation.idle();
        if (shown.empty() || shown.back() != animation.getCurrentFrame())
            shown.push_back(animation.getCurrentFrame());
        if (endedAt < 0 && !journal.events.empty())
            endedAt = t;
        clock.advance(100);
    }
    const std::vector<int> expected = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(endedAt, 2600);
    EXPECT_EQ(journal.events, (std::vector<std::string> {"end at frame 0"}));
    EXPECT_FALSE(animation.isPlaying());
}

TEST(BitmapAnimTest, NamesAreReportedOnlyForFramesARunReaches)
{
    FakeClock clock;
    ABitmapAnim animation(kFirstFrameId, 6);
    Journal journal;
    animation.addListener(&journal);
    // A listener added twice still gets each report once.
    animation.addListener(&journal);
    animation.setFps(10);
    animation.setFrameName(0, "start");
    animation.setFrameName(2, "two");
    animation.setFrameName(2, "second");
    // Neither setting a frame directly nor starting a run on one reports its name, so "second"
    // comes from the run's step to frame 2 and "start" is missing from the first journal.
    animation.setFrame(2);
    animation.play(0, 3, 1);
    EXPECT_TRUE(journal.events.empty()) << "nothing happens before the next idle tick";
    for (int tick = 0; tick < 6; ++tick)
    {
        animation.idle();
        clock.advance(100);
    }
    EXPECT_EQ(journal.events, (std::vector<std::string> {"second", "end at frame 3"}));

    // Wrapping below 0 continues from the last frame.
    journal.events.clear();
    // From frame 1 the three steps back are 0, 5 and 4, so the name of frame 0 is reported on the
    // way.
    animation.play(1, 3, -1);
    for (int tick = 0; tick < 6; ++tick)
    {
        animation.idle();
        clock.advance(100);
    }
    EXPECT_EQ(animation.getCurrentFrame(), 4);
    EXPECT_EQ(journal.events, (std::vector<std::string> {"start", "end at frame 4"}));
}

TEST(BitmapAnimTest, AClockThatStepsBackHoldsTheRunInsteadOfRunningItBackwards)
{
    FakeClock clock;
    ABitmapAnim animation(kFirstFrameId, 10);
    animation.setFps(5);
    animation.play(2, 5, 1);
    animation.idle();
    clock.advance(-60000);
    animation.idle();
    EXPECT_EQ(animation.getCurrentFrame(), 2);
    EXPECT_TRUE(animation.isPlaying());
    // The clock is now 400 ms past the start of the run, two steps of 200 ms, hence frame 4. Had
    // the step back moved the run's start, 60400 ms would have carried it to its end at frame 7.
    clock.advance(60000 + 400);
    animation.idle();
    EXPECT_EQ(animation.getCurrentFrame(), 4);
}

// The frames an animation holds decoded, as "0 1 2".
std::string loadedFrames(const ABitmapAnim& animation, int count)
{
    std::string frames;
    for (int f = 0; f < count; ++f)
        if (animation.isFrameLoaded(f))
            frames += (frames.empty() ? "" : " ") + std::to_string(f);
    return frames;
}

TEST(BitmapAnimTest, APreloadDecodesTheFirstFramesOfARunOneEverySixthTick)
{
    putFrames(kFirstFrameId, 10);
    ABitmapAnim animation(kFirstFrameId, 10);
    EXPECT_FALSE(animation.isPreloading()) << "nothing is loaded until the owner asks";
    // Asks for three frames from 9 downwards. One is decoded at each sixth idle call, so 9, 8 and
    // 7 arrive at ticks 6, 12 and 18, and the ticks after that change nothing.
    animation.preload(9, -1, 3);
    std::vector<std::string> changes;
    std::string last;
    for (int tick = 1; tick <= 30; ++tick)
    {
        animation.idle();
        if (loadedFrames(animation, 10) != last)
        {
            last = loadedFrames(animation, 10);
            changes.push_back(std::to_string(tick) + ": " + last);
        }
    }
    EXPECT_EQ(changes, (std::vector<std::string> {"6: 9", "12: 8 9", "18: 7 8 9"}));
    EXPECT_FALSE(animation.isPreloading());

    animation.preload(0, 1, 4);
    animation.play(0, 2, 1);
    animation.idle();
    EXPECT_FALSE(animation.isPreloading()) << "a run ends the preload";
}

TEST(BitmapAnimTest, ARunHasEachFrameDecodedBeforeItShowsAndLetsGoOfTheFramesItPassed)
{
    FakeClock clock;
    putFrames(kFirstFrameId, 13);
    ABitmapAnim animation(kFirstFrameId, 13);
    animation.setFps(5);
    animation.setStepMode(true);
    animation.preload(12, -1, 2);
    // Twelve ticks are just enough to decode both preloaded frames, 12 and 11.
    for (int tick = 0; tick < 12; ++tick)
        animation.idle();
    animation.play(12, 12, -1);
    int shownLate = 0;
    size_t mostHeld = 0;
    for (int tick = 0; tick < 100 && animation.isPlaying(); ++tick)
    {
        // At 40 ms a tick each frame lasts five ticks, so the 13 frames need about 65 of the 100
        // ticks allowed.
        clock.advance(40);
        const int before = animation.getCurrentFrame();
        // Noted before the tick, since afterwards a frame decoded too late would look the same as
        // one decoded in time.
        std::vector<bool> ready;
        for (int f = 0; f < 13; ++f)
            ready.push_back(animation.isFrameLoaded(f));
        animation.idle();
        const int now = animation.getCurrentFrame();
        if (now != before && !ready[(size_t)now])
            ++shownLate;
        const std::string held = loadedFrames(animation, 13);
        // The string has a space between numbers, so the frames held are the spaces plus one; an
        // empty string would count as one too.
        mostHeld = std::max(mostHeld, (size_t)std::count(held.begin(), held.end(), ' ') + 1);
        for (int f = now + 1; f < 13; ++f)
            EXPECT_FALSE(animation.isFrameLoaded(f)) << "frame " << f << " passed, at frame " << now;
    }
    EXPECT_FALSE(animation.isPlaying());
    EXPECT_EQ(shownLate, 0) << "frames decoded in the tick that shows them";
    EXPECT_LE(mostHeld, 2u) << "the frame shown and the one after it";
    EXPECT_EQ(loadedFrames(animation, 13), "0");
}

TEST(BitmapAnimTest, ReleaseAndTheDestructorLetTheCacheDropTheFrames)
{
    putFrames(kFirstFrameId, 3);
    {
        // The enclosing block destroys the animation before the last cache checks.
        ABitmapAnim animation(kFirstFrameId, 3);
        animation.preload(0, 1, 2);
        for (int tick = 0; tick < 12; ++tick)
            animation.idle();
        EXPECT_EQ(loadedFrames(animation, 3), "0 1");
        EXPECT_TRUE(animation.release());
        EXPECT_EQ(loadedFrames(animation, 3), "");
        EXPECT_FALSE(animation.release()) << "nothing left to let go of";
        EXPECT_EQ(BitmapCache::getBitmap(kFirstFrameId)->getWidth(), 0) << "the picture left the cache";
        putFrames(kFirstFrameId, 3);
        animation.preload(2, 1, 1);
        for (int tick = 0; tick < 6; ++tick)
            animation.idle();
        EXPECT_EQ(loadedFrames(animation, 3), "2");
    }
    EXPECT_EQ(BitmapCache::getBitmap(kFirstFrameId + 2)->getWidth(), 0);
    EXPECT_EQ(BitmapCache::getBitmap(kFirstFrameId + 1)->getWidth(), 10) << "frames it never decoded stay";
    BitmapCache::release(kFirstFrameId + 1);
}

TEST(BitmapAnimTest, TheCurrentFrameAndPlainBitmapsAreDrawnFromTheCache)
{
    FakeClock clock;
    putFrames(kFirstFrameId, 4);
    HeadlessFrame rig(40, 20);
    auto* root = new SolidPanel(kBlackCColor, 40, 20);
    auto* animation = new ABitmapAnim(kFirstFrameId, 4);
    animation->setBounds(0, 0, 10, 10);
    animation->setFps(10);
    auto* still = new ABitmap(kFirstFrameId + 3, true);
    still->setPosition(20, 0);
    root->add(animation);
    root->add(still);
    rig.setRoot(root);
    EXPECT_EQ(still->getWidth(), 10);
    EXPECT_EQ(rig.pixel(5, 5).red, 0);
    EXPECT_EQ(rig.pixel(25, 5).red, 30);

    animation->play(0, 3, 1);
    rig.idle();
    clock.advance(200);
    // At 10 frames a second 200 ms are two steps, and frame 2 carries red level 20.
    EXPECT_EQ(rig.pixel(5, 5).red, 20);
    animation->setVisible(false);
    still->setVisible(false);
    root->invalidate();
    EXPECT_EQ(rig.pixel(5, 5).red, 0);
    EXPECT_EQ(rig.pixel(25, 5).red, 0);
}
