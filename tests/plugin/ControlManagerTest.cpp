/*
 * Checks ControlManager from learning a controller to the gliding values that reach the handler,
 * and the operations that create, copy, switch and delete maps. Learning takes a fixed order:
 * choose a target, switch learning on, feed a message, then drain the requests; the binding exists
 * only after the drain. Later controller messages set a glide target, and each tick moves the
 * value and reports it to the handler. Managers alive at the same time share the stored maps, and
 * the files are checked after the managers have been destroyed.
 */
#include "plugin/ControlManager.h"
#include "plugin/ControlMapAlreadyExists.h"
#include "plugin/ControlMapHandler.h"
#include "plugin/ControlMapNameInvalid.h"
#include "tests/plugin/ScratchFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Applied
{
    int param;
    float value;
};

// Keeps the values in the order they arrive, so a test can check the path of a glide as well as
// its end.
class RecordingHandler : public ControlMapHandler
{
public:
    void applyControlValue(int param, float value) override
    {
        applied.push_back({param, value});
    }

    std::vector<Applied> applied;
};

// One step of a 7-bit controller on the 0 to 1 scale: a raw value of 10 becomes 10/127, about
// 0.079.
constexpr float kMidiStep = 1.0f / 127.0f;

// A control folder holding "Main" (the default, empty) and "Other" (CC 7 drives parameter 3).
class ControlManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scratch.write("Main.xml", "<map name=\"Main\" id=\"0\"><map name=\"map\"/></map>");
        scratch.write("Other.xml",
                      "<map name=\"Other\" id=\"1\"><map name=\"map\"><control type=\"cc\" id=\"7\">"
                      "<entry param=\"3\" min=\"0\" max=\"1\"/></control></map></map>");
        scratch.write("configurations.props",
                      "<PROPERTIES><VALUE name=\"default\" val=\"Main\"/></PROPERTIES>");
    }

    // Ticks until the handler stops being called; returns the number of moving ticks.
    static int tickUntilIdle(ControlManager& manager, RecordingHandler& handler)
    {
        // The result is the growth of the recorded list, so it equals the number of ticks as long
        // as a single parameter is gliding.
        const size_t before = handler.applied.size();
        // The limit ends the loop even if a glide never settles; the count returned would then
        // miss the expected one.
        for (int i = 0; i < 10000; ++i)
        {
            const size_t count = handler.applied.size();
            manager.tickGlides(&handler);
            if (handler.applied.size() == count)
            {
                break;
            }
        }
        return static_cast<int>(handler.applied.size() - before);
    }

    ScratchFolder scratch;
};

TEST_F(ControlManagerTest, LearnsOneControllerAndGlidesToIt)
{
    ControlManager manager(nullptr);
    manager.bindRepositoryFolder(scratch.get().getFullPathName());
    ASSERT_EQ(manager.getCurrentMapId(), 0);

    manager.selectLearnTarget(17);
    manager.setLearning(true);
    // Two messages of the same controller arrive before the requests are drained. Each goes
    // through learning and then through normal handling, as in the audio thread.
    for (int value : {10, 20})
    {
        manager.learnFromMidi(1, 20, value * kMidiStep);
        manager.handleController(1, 20, value * kMidiStep);
    }
    // Nothing is bound before the UI thread drains the requests.
    EXPECT_EQ(manager.getControllerType(17), 0);
    manager.processAssignmentRequests();
    EXPECT_EQ(manager.getControllerType(17), 1);
    EXPECT_EQ(manager.getControllerNumber(17), 20);
    // A newly learned binding covers the full range from 0 to 1.
    EXPECT_EQ(manager.getMin(1, 20, 17), 0.0f);
    EXPECT_EQ(manager.getMax(1, 20, 17), 1.0f);

    // One request only: a second one would have found the glide made by the first and set it
    // moving toward 20/127.
    RecordingHandler handler;
    EXPECT_EQ(tickUntilIdle(manager, handler), 0);

    manager.learnFromMidi(1, 20, 1.0f);
    manager.handleController(1, 20, 1.0f);
    manager.processAssignmentRequests();

    int fast = 0;
    int slow = 0;
    float previous = 0.0f;
    // The glide must take exactly this many handler calls: the 133 fast and 806 slow ones checked
    // below add up to 939.
    EXPECT_EQ(tickUntilIdle(manager, handler), 939);
    for (const Applied& a : handler.applied)
    {
        ASSERT_EQ(a.param, 17);
        (1.0f - previous > 0.05f ? fast : slow) += 1;
        // Strictly greater: the glide may neither pause, overshoot and come back, nor report a
        // value twice.
        EXPECT_GT(a.value, previous);
        previous = a.value;
    }
    // A call is sorted by the distance left before it. From 0.94 there is 0.06 to go, which counts
    // as fast; from 0.96 there is 0.04, which counts as slow.
    EXPECT_EQ(fast, 133);
    EXPECT_EQ(slow, 806);
    EXPECT_EQ(handler.applied.back().value, 1.0f);
}

TEST_F(ControlManagerTest, LearningFollowsTheLastControllerMoved)
{
    ControlManager manager(nullptr);
    manager.bindRepositoryFolder(scratch.get().getFullPathName());
    manager.selectLearnTarget(40);
    manager.setLearning(true);
    manager.learnFromMidi(1, 21, 0.5f);
    manager.learnFromMidi(2, 21, 0.5f); // same number, other kind: nothing new
    // A different number makes a new request. The requests are applied in order, so the parameter
    // ends on this controller and not on 21.
    manager.learnFromMidi(2, 300, 0.5f);
    manager.processAssignmentRequests();
    EXPECT_EQ(manager.getControllerType(40), 2);
    EXPECT_EQ(manager.getControllerNumber(40), 300);

    // The range is edited on the bound controller; the pending values stay untouched.
    manager.setMin(0.25f);
    // Neither range setter names a parameter: both act on the learn target, 40, and the controller
    // bound to it.
    manager.setMax(0.75f);
    EXPECT_EQ(manager.getMin(2, 300, 40), 0.25f);
    EXPECT_EQ(manager.getMax(2, 300, 40), 0.75f);
    // Kind 0 and number -1 are what an unbound parameter reports; asking for the range under them
    // gives 0, not the edited 0.25.
    EXPECT_EQ(manager.getMin(0, -1, 40), 0.0f);

    // A learned parameter follows later messages of its controller over its range.
    RecordingHandler handler;
    manager.handleController(2, 300, 1.0f);
    tickUntilIdle(manager, handler);
    ASSERT_FALSE(handler.applied.empty());
    // The controller position is spread over the range: 0.25 + 1.0 * (0.75 - 0.25) = 0.75.
    EXPECT_EQ(handler.applied.back().value, 0.75f);

    manager.forget(40);
    EXPECT_EQ(manager.getControllerType(40), 0);
    EXPECT_EQ(manager.getControllerNumber(40), -1);
    manager.handleController(2, 300, 0.0f);
    // Had the binding survived, the message at 0 would have started a glide down to the minimum of
    // 0.25.
    EXPECT_EQ(tickUntilIdle(manager, handler), 0);
}

TEST_F(ControlManagerTest, DoesNothingWithoutCurrentMap)
{
    // No folder is bound and no map loaded, so every call below has to cope with the missing map:
    // nothing is applied, lookups give -1 or 0, and the delete reports false.
    ControlManager manager(nullptr);
    RecordingHandler handler;
    manager.selectLearnTarget(5);
    manager.setLearning(true);
    manager.learnFromMidi(1, 7, 1.0f);
    manager.assign(1, 7, 5);
    manager.handleController(1, 7, 1.0f);
    manager.tickGlides(&handler);
    manager.processAssignmentRequests();
    EXPECT_TRUE(handler.applied.empty());
    EXPECT_EQ(manager.getControllerNumber(5), -1);
    EXPECT_EQ(manager.getControllerType(5), 0);
    EXPECT_EQ(manager.getCurrentMapId(), -1);
    EXPECT_FALSE(manager.deleteCurrentMap());
}

TEST_F(ControlManagerTest, ConfigurationMenuOperations)
{
    {
        // The block ends the manager's life before the files are inspected, since they are brought
        // up to date when it goes.
        ControlManager manager(nullptr);
        manager.bindRepositoryFolder(scratch.get().getFullPathName());
        // Bound in Main before the copy is made, so the binding must show up in both; the last
        // check of this test finds it in Main's file.
        manager.assign(1, 11, 50);

        manager.saveMapAs("Copy");
        EXPECT_TRUE(manager.isCurrentMap(manager.findMap("Copy")));
        EXPECT_EQ(manager.getControllerNumber(50), 11);
        // Main and Other hold ids 0 and 1, so the copy gets 2, the smallest free one.
        EXPECT_EQ(manager.getCurrentMapId(), 2);
        // A refused save must also leave the current map as it was, which the next check confirms.
        EXPECT_THROW(manager.saveMapAs("Main"), ControlMapAlreadyExists);
        EXPECT_TRUE(manager.isCurrentMap(manager.findMap("Copy")));

        // An existing name becomes current and is emptied.
        manager.createMap("Copy");
        EXPECT_EQ(manager.getControllerNumber(50), -1);

        manager.createMap("Fresh");
        EXPECT_EQ(manager.getMapNames(), juce::StringArray({"Copy", "Fresh", "Main", "Other"}));
        EXPECT_TRUE(manager.deleteCurrentMap());
        EXPECT_TRUE(manager.isCurrentMap(manager.getDefaultMap())) << "the default takes over";
        EXPECT_EQ(manager.getDefaultMap()->getName(), "Main");

        manager.loadMapById(1);
        EXPECT_TRUE(manager.isCurrentMap(manager.findMap("Other")));
        // No stored map has this id, so the manager switches to the empty map, whose id is -1.
        manager.loadMapById(77);
        EXPECT_EQ(manager.getCurrentMapId(), -1);
        EXPECT_FALSE(manager.deleteCurrentMap()) << "the empty map is not stored";
        // Copy, Main and Other are left; neither loading an unknown id nor the refused delete
        // changes the stored set.
        EXPECT_EQ(manager.getMapCount(), 3);
    }
    EXPECT_FALSE(scratch.get().getChildFile("Fresh.xml").exists());
    EXPECT_TRUE(scratch.get().getChildFile("Copy.xml").existsAsFile());
    EXPECT_EQ(juce::XmlDocument::parse(scratch.get().getChildFile("Main.xml"))
                  ->getChildByName("map")->getChildByName("control")->getStringAttribute("id"),
              "11");
}

TEST_F(ControlManagerTest, RefusesMapNamesThatLeaveTheFolder)
{
    // Only file names are compared, since the assignment below does change what Main.xml contains.
    const juce::StringArray before = scratch.listNames();
    {
        ControlManager manager(nullptr);
        manager.bindRepositoryFolder(scratch.get().getFullPathName());
        manager.assign(1, 11, 50);
        // Covers steps out of the folder, a subfolder, an empty name, a backslash and a control
        // character. Both operations must throw and leave the current map in place.
        for (const char* name : {"../evil", "sub/evil", "..", "", "evil\\x", "bell\a"})
        {
            SCOPED_TRACE(name);
            EXPECT_THROW(manager.createMap(name), ControlMapNameInvalid);
            EXPECT_THROW(manager.saveMapAs(name), ControlMapNameInvalid);
            EXPECT_EQ(manager.getCurrentMapId(), 0) << "current map unchanged";
        }
        EXPECT_EQ(manager.getMapCount(), 2);
    }
    EXPECT_EQ(scratch.listNames(), before);
}

// Learning always has a stored map to write into: a fresh control folder gets the configuration
// "Default", which a manager without a stored map of its own takes up when learning starts. With
// every map removed there is none until one is made.
TEST(ControlManagerDefaultTest, LearningStartsOnTheStoredDefault)
{
    ScratchFolder scratch;
    // The order matters: the target and learning mode must be set before the message arrives, and
    // the drain afterwards turns the request into a binding.
    auto learn = [](ControlManager& manager, int param, int number) {
        manager.selectLearnTarget(param);
        manager.setLearning(true);
        manager.learnFromMidi(1, number, 0.5f);
        manager.processAssignmentRequests();
    };
    {
        ControlManager first(nullptr);
        first.bindRepositoryFolder(scratch.get().getFullPathName());
        EXPECT_EQ(first.getMapNames(), juce::StringArray({"Default"}));
        EXPECT_EQ(first.getCurrentMapName(), "Default");
        EXPECT_TRUE(first.isCurrentMap(first.getDefaultMap()));
        learn(first, 17, 74);
        EXPECT_EQ(first.getControllerNumber(17), 74);

        struct Case
        {
            const char* name;
            int mapId; // loaded before learning (a chunk's id), or -2 for none
            int param;
        };
        for (const Case& c : {Case {"a later instance", -2, 30}, Case {"a chunk naming no stored map", 77, 31}})
        {
            SCOPED_TRACE(c.name);
            // Binds no folder and thus works on the maps already loaded by the first manager,
            // which is why that one can see the new binding below.
            ControlManager later(nullptr);
            if (c.mapId != -2)
                later.loadMapById(c.mapId);
            learn(later, c.param, 75);
            EXPECT_EQ(later.getCurrentMapName(), "Default");
            EXPECT_EQ(first.getControllerNumber(c.param), 75) << "learned into the stored default";
        }
    }
    // Read after the first manager has gone, so this is the text written at the close and not the
    // state in memory.
    const juce::String text = scratch.get().getChildFile("Default.xml").loadFileAsString();
    EXPECT_TRUE(text.contains("<map name=\"Default\" id=\"0\">")) << text;
    for (const char* entry : {"<entry param=\"17\"", "<entry param=\"30\"", "<entry param=\"31\""})
        EXPECT_TRUE(text.contains(entry)) << entry;
    EXPECT_TRUE(scratch.get().getChildFile("configurations.props").loadFileAsString().contains(
        "<VALUE name=\"default\" val=\"Default\"/>"));

    {
        ControlManager manager(nullptr);
        manager.bindRepositoryFolder(scratch.get().getFullPathName());
        EXPECT_EQ(manager.getControllerNumber(17), 74) << "found at the next start";
        // Deletes the one stored map. Learning then has nowhere to write: preparing it reports
        // false and the target chosen afterwards stays at -1.
        ASSERT_TRUE(manager.deleteCurrentMap());
        EXPECT_FALSE(manager.prepareLearning());
        learn(manager, 40, 76);
        EXPECT_EQ(manager.getLearnTarget(), -1);
        EXPECT_EQ(manager.getControllerNumber(40), -1);

        // Makes a new map under the same name; the binding of parameter 17 belonged to the deleted
        // one and must not come back, in memory or in the file.
        manager.makeDefaultMapCurrent();
        EXPECT_EQ(manager.getMapNames(), juce::StringArray({"Default"}));
        EXPECT_EQ(manager.getControllerNumber(17), -1) << "a new, empty configuration";
        learn(manager, 40, 76);
        EXPECT_EQ(manager.getControllerNumber(40), 76);
    }
    const juce::String remade = scratch.get().getChildFile("Default.xml").loadFileAsString();
    EXPECT_TRUE(remade.contains("<entry param=\"40\"")) << remade;
    EXPECT_FALSE(remade.contains("<entry param=\"17\"")) << remade;
}

TEST_F(ControlManagerTest, MapRemovedByAnotherInstanceIsLetGo)
{
    ControlManager first(nullptr);
    first.bindRepositoryFolder(scratch.get().getFullPathName());
    // Finds Other without binding the folder, because both managers use the same stored maps.
    ControlManager second(nullptr);
    first.loadMap("Other");
    second.loadMap("Other");

    RecordingHandler handler;
    ASSERT_TRUE(first.deleteCurrentMap());
    // The audio path of the second instance may still run on the map it held: it stays valid.
    second.handleController(1, 7, 1.0f);
    second.tickGlides(&handler);
    // One tick with one gliding parameter makes one call: controller 7 still drives parameter 3
    // through the map that was removed.
    EXPECT_EQ(handler.applied.size(), 1u);

    // Its next UI call falls back to the stored default.
    EXPECT_EQ(second.getControllerNumber(3), -1);
    EXPECT_EQ(second.getCurrentMapId(), 0);
    // Goes into Main, the map the second manager has just fallen back to; looking Main up by name
    // shows the binding.
    second.assign(1, 8, 4);
    EXPECT_EQ(second.findMap("Main")->getNumberForParam(4), 8);
}
} // namespace
