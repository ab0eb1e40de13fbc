#include "gui/framework/ABitmap.h"
#include "gui/framework/ABitmapAnim.h"
#include "gui/framework/ABitmapAnimListener.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr int kFirstFrameId = 61000;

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
    animation.play(12, 12, -1);
    EXPECT_EQ(animation.getCurrentFrame(), 12);

    std::vector<int> shown;
    int64_t endedAt = -1;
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
    animation.addListener(&journal);
    animation.setFps(10);
    animation.setFrameName(0, "start");
    animation.setFrameName(2, "two");
    animation.setFrameName(2, "second");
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
    clock.advance(60000 + 400);
    animation.idle();
    EXPECT_EQ(animation.getCurrentFrame(), 4);
}

TEST(BitmapAnimTest, FramesLoadOneEverySixthTickUntilARunStopsIt)
{
    ABitmapAnim animation(kFirstFrameId, 17);
    for (int tick = 0; tick < 6 * 17 + 5; ++tick)
        animation.idle();
    EXPECT_TRUE(animation.isPreloading()) << "the 17th frame came at tick 102; the pass ends at tick 108";
    animation.idle();
    EXPECT_FALSE(animation.isPreloading());

    animation.setPreload(true);
    EXPECT_TRUE(animation.isPreloading());
    animation.play(0, 2, 1);
    animation.idle();
    EXPECT_FALSE(animation.isPreloading());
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
    EXPECT_EQ(rig.pixel(5, 5).red, 20);
    animation->setVisible(false);
    still->setVisible(false);
    root->invalidate();
    EXPECT_EQ(rig.pixel(5, 5).red, 0);
    EXPECT_EQ(rig.pixel(25, 5).red, 0);
}
