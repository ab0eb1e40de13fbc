/*
 * Drives the morph pad with synthetic mouse events and reads the outcome from a fake support that
 * stands in for the plug-in. Snapshots go into four compass slots; a press blends them by distance
 * and replaces the whole program under the process lock, a drag then pushes single live
 * parameters, and the release leaves an arrow painted. The support's lockWhileApplying and
 * pushedLive lists tell these two ways of writing apart. Further tests cover a pad without
 * sources, the action messages of the icons and the text report of map distances.
 */
#include "tests/gui/support/MessageDispatch.h"
#include "tests/presets/ScratchFolderTest.h"
#include "tests/soundmap/FakeMapSupport.h"
#include "tests/soundmap/MapRecords.h"
#include "tests/soundmap/MapMouseEvents.h"
#include "tests/support/DesktopAtoms.h"

#include "soundmap/CMorpherComponent.h"
#include "soundmap/PresetMapRecord.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kLive = 20;     // a live parameter, weighted mean
constexpr int kTuning = 1;    // a live parameter, heaviest source
constexpr int kNonLive = 120; // a parameter that a drag leaves alone, weighted mean


class CMorpherComponentTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        // Alpha holds 0 and Beta 1 in both weighted-mean parameters, so a blended value reads
        // directly as Beta's share of the weight. kTuning has 0.3 and 0.6 instead, which shows
        // whose value was taken whole.
        support = std::make_unique<FakeMapSupport>(
            settings(), std::vector<FakeMapSupport::Preset> {
                            {"Alpha", "B", 1, {{kLive, 0.0f}, {kTuning, 0.3f}, {kNonLive, 0.0f}}},
                            {"Beta", "B", 3, {{kLive, 1.0f}, {kTuning, 0.6f}, {kNonLive, 1.0f}}},
                        });
        pad = std::make_unique<CMorpherComponent>(*support);
    }

    // The pad was built on a reference to the support, so it has to go first. It also keeps the
    // addresses of alpha and beta, which are declared after it and would otherwise be destroyed
    // before it.
    void TearDown() override
    {
        pad.reset();
        support.reset();
        ScratchFolderTest::TearDown();
    }

    // The browser's snapshot: the preset is loaded, marked by its control-map id, and stored.
    void takeSnapshot(const PresetMapRecord& record, int slot, int controlMapId)
    {
        support->loadPreset(record.id);
        ProgramRecord loaded;
        support->getCurrentPresetData(&loaded);
        loaded.setIntAt(ProgramRecord::kControlMapIdOffset, controlMapId);
        support->setCurrentPresetData(&loaded);
        // The pad copies its block from the support's current program, not from the map record, so
        // the loading and marking above must come first. That is how the control-map id later
        // turns up in getBlock().
        pad->setSnapshot(&record, slot);
        // Forgets the writes made while preparing the snapshot, so that the tests count only what
        // the pad applies afterwards.
        support->lockWhileApplying.clear();
    }

    float current(int index) const { return support->currentRecord().getParameter(index); }

    DesktopAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<FakeMapSupport> support;
    std::unique_ptr<CMorpherComponent> pad;
    const PresetMapRecord alpha = mapRecord(FakeMapSupport::kFirstId, 1, 0.0f, 0.0f, "Alpha");
    const PresetMapRecord beta = mapRecord(FakeMapSupport::kFirstId + 1, 3, 3.0f, 4.0f, "Beta");
};

TEST_F(CMorpherComponentTest, SlotsSitAtTheirCompassPointsAndShowTheirSnapshot)
{
    struct Case
    {
        int slot;
        float x, y;
        const char* label;
        juce::Rectangle<int> labelBounds;
        juce::Rectangle<int> iconBounds;
    };
    // The source points lie 224 pixels from the pad's centre at (256, 256). The blending tests
    // below take their distances from these points.
    const Case cases[] = {
        {CMorpherComponent::kNorth, 256, 32, "snap2", {272, 72, 104, 16}, {240, 33, 32, 32}},
        {CMorpherComponent::kEast, 480, 256, "snap1", {360, 296, 104, 16}, {447, 240, 32, 32}},
        {CMorpherComponent::kSouth, 256, 480, "snap3", {128, 440, 104, 16}, {240, 447, 32, 32}},
        {CMorpherComponent::kWest, 32, 256, "snap1", {40, 224, 104, 16}, {34, 240, 32, 32}},
    };
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 512, 512), pad->getBounds());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(juce::Point<float>(c.x, c.y), pad->getSourcePoint(c.slot));
        EXPECT_EQ(c.label, pad->getNameLabel(c.slot).getName());
        EXPECT_EQ(c.labelBounds, pad->getNameLabel(c.slot).getBounds());
        EXPECT_EQ("<no preset loaded>", pad->getNameLabel(c.slot).getText());
        EXPECT_EQ(c.iconBounds, pad->getIcon(c.slot).getBounds());
        EXPECT_FALSE(pad->getIcon(c.slot).isVisible());
    }

    // The id 9 exists only in the program prepared by takeSnapshot(), and the type 3 only in the
    // map record, so the checks below cover both origins of a slot's contents.
    takeSnapshot(beta, CMorpherComponent::kSouth, 9);
    EXPECT_EQ(&beta, pad->getSource(CMorpherComponent::kSouth));
    EXPECT_EQ("Beta", pad->getNameLabel(CMorpherComponent::kSouth).getText());
    EXPECT_TRUE(pad->getIcon(CMorpherComponent::kSouth).isVisible());
    EXPECT_EQ(3, pad->getIcon(CMorpherComponent::kSouth).getEffectiveType());
    EXPECT_EQ(9, pad->getBlock(CMorpherComponent::kSouth).getIntAt(ProgramRecord::kControlMapIdOffset));

    // a slot outside the four, or no record, changes nothing
    pad->setSnapshot(&alpha, 4);
    pad->setSnapshot(&alpha, -1);
    pad->setSnapshot(nullptr, CMorpherComponent::kNorth);
    // South is slot 2 and already filled; the other three must still be empty after the refused
    // calls.
    for (const int slot : {0, 1, 3})
        EXPECT_EQ(nullptr, pad->getSource(slot));
}

TEST_F(CMorpherComponentTest, APressBlendsByDistanceAndWritesTheWholeProgramUnderTheLock)
{
    // West is taken last, so the support's current program carries id 11 at the press. Finding 22
    // afterwards proves that the unmorphed part came from East's stored block and not from the
    // program that happened to be loaded.
    takeSnapshot(beta, CMorpherComponent::kEast, 22);
    takeSnapshot(alpha, CMorpherComponent::kWest, 11);

    // 112 pixels from West (Alpha), 336 from East (Beta)
    pad->mouseDown(mouseEventAt(*pad, 144.0f, 256.0f));

    // The list holds the lock's value at each write of a whole program: a single 1 means one write
    // with the lock held. The 0 on the next line means that it was released again.
    EXPECT_EQ(std::vector<int> {1}, support->lockWhileApplying);
    EXPECT_EQ(0, support->getProcessLock()->load());
    // Inverse distances 1/112 and 1/336 stand 3 to 1 for Alpha, so Beta's share is 1/4. The
    // non-live parameter follows too, since a press writes the whole program.
    EXPECT_NEAR(0.25f, current(kLive), 1e-6f);
    EXPECT_NEAR(0.25f, current(kNonLive), 1e-6f);
    EXPECT_FLOAT_EQ(0.3f, current(kTuning)); // the nearer source's value
    // what is not morphed comes from the lowest slot holding a source: East before West
    EXPECT_EQ(22, support->currentRecord().getIntAt(ProgramRecord::kControlMapIdOffset));
    EXPECT_TRUE(support->pushedLive.empty());

    EXPECT_TRUE(pad->isDragging());
    // While the button is down the separate arrows component is shown; the pad's own painted arrow
    // appears only after the release.
    EXPECT_FALSE(pad->isArrowShown());
    ASSERT_NE(nullptr, pad->getArrows());
    EXPECT_TRUE(pad->getArrows()->isVisible());
    // The mask has one bit per slot, set here for the two slots that hold a snapshot.
    EXPECT_EQ((1 << CMorpherComponent::kEast) | (1 << CMorpherComponent::kWest), pad->getArrows()->getSourceMask());
}

TEST_F(CMorpherComponentTest, ADragPushesOnlyLiveParametersAndTheReleaseLeavesTheArrow)
{
    takeSnapshot(alpha, CMorpherComponent::kWest, 0);
    takeSnapshot(beta, CMorpherComponent::kEast, 0);
    pad->mouseDown(mouseEventAt(*pad, 144.0f, 256.0f));
    // The drag mirrors the press: now 336 pixels from West and 112 from East, which raises Beta's
    // share from 1/4 to 3/4 and makes it the heaviest source.
    pad->mouseDrag(mouseEventAt(*pad, 368.0f, 256.0f));

    EXPECT_NEAR(0.75f, current(kLive), 1e-6f);
    EXPECT_FLOAT_EQ(0.6f, current(kTuning));
    EXPECT_NEAR(0.25f, current(kNonLive), 1e-6f); // as blended at the press
    // One drag event pushes 108 parameters, with indices below 108. kNonLive is 120 and therefore
    // keeps the value from the press.
    ASSERT_EQ(108u, support->pushedLive.size());
    for (const int index : support->pushedLive)
        EXPECT_LT(index, 108);
    EXPECT_EQ(1u, support->lockWhileApplying.size()); // the drag takes no lock
    EXPECT_EQ(juce::Point<float>(368.0f, 256.0f), pad->getArrows()->getCurrentPoint());

    pad->mouseUp(mouseEventAt(*pad, 368.0f, 256.0f));
    EXPECT_FALSE(pad->isDragging());
    EXPECT_TRUE(pad->isArrowShown());
    EXPECT_FALSE(pad->getArrows()->isVisible());
    EXPECT_EQ(1u, support->lockWhileApplying.size()); // the release applies nothing more

    // the cyan arrow from the press to the release point is painted over the pad
    const juce::Image image = pad->createComponentSnapshot(pad->getLocalBounds());
    // The arrow runs along y = 256 from x = 144 to 368, so (300, 256) lies on its shaft and (300,
    // 300) well away from it.
    EXPECT_EQ(juce::Colour(0, 255, 255), image.getPixelAt(300, 256));
    EXPECT_NE(juce::Colour(0, 255, 255), image.getPixelAt(300, 300));
}

TEST_F(CMorpherComponentTest, WithoutAPressOrWithoutSourcesNothingHappens)
{
    // A drag or release that no press came before must be ignored, neither pushing parameters nor
    // leaving an arrow.
    pad->mouseDrag(mouseEventAt(*pad, 100.0f, 100.0f));
    pad->mouseUp(mouseEventAt(*pad, 100.0f, 100.0f));
    EXPECT_TRUE(support->pushedLive.empty());
    EXPECT_FALSE(pad->isArrowShown());

    // with no snapshot at all the plug-in's program is not replaced by a blank record
    pad->mouseDown(mouseEventAt(*pad, 100.0f, 100.0f));
    pad->mouseDrag(mouseEventAt(*pad, 120.0f, 100.0f));
    pad->mouseUp(mouseEventAt(*pad, 120.0f, 100.0f));
    EXPECT_TRUE(support->lockWhileApplying.empty());
    EXPECT_TRUE(support->pushedLive.empty());
    EXPECT_FALSE(pad->isDragging());
    EXPECT_FALSE(pad->isArrowShown());
}

TEST_F(CMorpherComponentTest, AnIconClickAsksForItsSnapshot)
{
    struct Recorder : juce::ActionListener
    {
        void actionListenerCallback(const juce::String& message) override { messages.add(message); }
        juce::StringArray messages;
    } recorder;
    pad->addActionListener(&recorder);
    // Icons stay hidden until their slot has a snapshot, so all four are filled before the clicks.
    for (const int slot : {0, 1, 2, 3})
        pad->setSnapshot(&alpha, slot);

    // The icons are found by component name. Their numbers run West, North, South, East, which is
    // not the slot order, and the expected messages follow the numbers.
    for (const char* name : {"Preset Map btn1", "Preset Map btn2", "Preset Map btn3", "Preset Map btn4"})
        for (juce::Component* child : pad->getChildren())
            if (child->getName() == name)
                if (auto* icon = dynamic_cast<juce::Button*>(child))
                    icon->triggerClick();
    // triggerClick() only posts the click, so nothing reaches the recorder until the message loop
    // has run.
    dispatchMessagesFor(200);

    EXPECT_EQ(juce::StringArray({"FW", "FN", "FS", "FE"}), recorder.messages);
    // The recorder is local to this test while the pad lives until TearDown(), so it must be
    // unregistered before it goes out of scope.
    pad->removeActionListener(&recorder);
}

TEST_F(CMorpherComponentTest, TheComparisonListsTheMapDistanceOfEveryPairOfSnapshots)
{
    const PresetMapRecord north = mapRecord(1, 0, 0.0f, 0.0f, "N");
    const PresetMapRecord east = mapRecord(2, 0, 100.0f, 100.0f, "E");
    const PresetMapRecord south = mapRecord(3, 0, 0.0f, 1000.0f, "S");
    // A tiny but non-zero distance from North, which shows that small numbers are printed in
    // exponent form and not rounded to 0.
    const PresetMapRecord west = mapRecord(4, 0, 0.00001f, 0.0f, "W");

    pad->setSnapshot(&north, CMorpherComponent::kNorth);
    pad->setSnapshot(&west, CMorpherComponent::kWest);
    EXPECT_EQ("\n\n\nCouple, Dist. carte\nNorth-West, 1e-05\n", pad->comparisonReport());

    // Four snapshots make six pairs. They are listed in the order North, East, South, West,
    // whatever the order in which they were taken: East comes after West here and is still listed
    // before it. East to South is sqrt(100 * 100 + 900 * 900) = 905.539.
    pad->setSnapshot(&east, CMorpherComponent::kEast);
    pad->setSnapshot(&south, CMorpherComponent::kSouth);
    EXPECT_EQ("\n\n\nCouple, Dist. carte\n"
              "North-East, 141.421\n"
              "North-South, 1000\n"
              "North-West, 1e-05\n"
              "East-South, 905.539\n"
              "East-West, 141.421\n"
              "South-West, 1000\n",
              pad->comparisonReport());
}

} // namespace
