/*
 * Checks how the two linked editor bridges translate indices and values between the controls and
 * the plug-in. A test writes through one side and reads the other: calls on the instrument bridge
 * are compared with the plug-in's own parameters, while a log registered on the GUI bridge records
 * what controls would hear. Mode, voice selection and parameter values persist through a test, so
 * its steps depend on their order and the log is cleared between them.
 */
#include "tests/gui/editor/BridgeTestSupport.h"
#include "tests/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

class BridgeRemapTest : public ::testing::Test
{
protected:
    VanthorV& plugin() { return instance.plugin(); }

    std::string displayOf(int index)
    {
        // Zero-filled, so the result is an empty string if nothing is written into it.
        char text[256] = {};
        plugin().getParameterDisplayText(index, text, (int)sizeof text);
        return text;
    }

    // Members are built in this order and destroyed in reverse. The initializer of bridges calls
    // plugin(), so instance must stand above it, and the two references below bind to parts of
    // bridges.
    ScratchFolders scratch;
    HostedInstance instance;
    LinkedBridges bridges {plugin()};
    VanthorInterface& bridge = bridges.bridge;
    VanthorGuiInterface& gui = bridges.gui;
};

} // namespace

// The foot switch (alternate mode) turns the normal time 4 of the three envelopes into their
// alternate time 4 for writing, reading, naming and showing; off, each index is itself.
TEST_F(BridgeRemapTest, AlternateModeTurnsTheEnvelopeTimesIntoTheirAlternatesBothWays)
{
    struct Case
    {
        int normal;
        int alternate;
    };
    // The distance between the two indices is not constant: 39 goes to 41, but 49 to 50 and 183 to
    // 184.
    for (const Case c : {Case {39, 41}, Case {49, 50}, Case {183, 184}})
    {
        SCOPED_TRACE(c.normal);
        bridge.setAlternateMode(0);
        // Seeds the normal time with a value of its own, so a later write that wrongly lands here
        // would show.
        bridge.setParameter(c.normal, 0.25f);
        EXPECT_FLOAT_EQ(0.25f, plugin().getParameter(c.normal));

        bridge.setAlternateMode(1);
        bridge.setParameter(c.normal, 0.75f);
        EXPECT_FLOAT_EQ(0.75f, plugin().getParameter(c.alternate)) << "write goes to the alternate";
        EXPECT_FLOAT_EQ(0.25f, plugin().getParameter(c.normal)) << "the normal time is untouched";
        EXPECT_FLOAT_EQ(0.75f, bridge.getParameter(c.normal));
        EXPECT_EQ(plugin().getParameterLongName(c.alternate), bridge.getParameterName(c.normal));
        EXPECT_EQ(displayOf(c.alternate), bridge.getParameterDisplay(c.normal));

        // Switching back moves no values: the normal index reads its old 0.25 again, although the
        // alternate holds 0.75.
        bridge.setAlternateMode(0);
        EXPECT_FLOAT_EQ(0.25f, bridge.getParameter(c.normal));
        EXPECT_EQ(plugin().getParameterLongName(c.normal), bridge.getParameterName(c.normal));
    }
}

// Voice "All" fans the selected-voice pan out to the 32 voice pans and reads voice 1; a selected
// voice reads and writes its own pan; the selection's change shows the new voice's pan at once.
TEST_F(BridgeRemapTest, VoicePanFollowsTheVoiceSelection)
{
    NotificationLog log;
    log.listenTo(gui, {209, 210});
    // Gives the voices different pans, 0.00 to 0.31, none equal to the 0.6 written next, so a
    // voice the fan-out skips is noticed.
    for (int voice = 0; voice < 32; ++voice)
        plugin().setParameter(64 + voice, 0.01f * (float)voice);

    bridge.setParameter(209, 0.6f);
    for (int voice = 0; voice < 32; ++voice)
        EXPECT_FLOAT_EQ(0.6f, plugin().getParameter(64 + voice)) << "voice " << voice + 1;
    // Changed directly on the plug-in, voice 1 now differs from the other 31, which still hold
    // 0.6; only a read of voice 1 can return 0.3.
    plugin().setParameter(64, 0.3f);
    EXPECT_FLOAT_EQ(0.3f, bridge.getParameter(209)) << "All reads voice 1";
    EXPECT_EQ(plugin().getParameterLongName(64), bridge.getParameterName(209));

    log.entries.clear();
    // Selection 5 means index 64 + 5 - 1 = 68, which still holds 0.6 from the fan-out. The
    // selection must be announced before the pan that follows from it.
    bridge.setParameter(210, 5.0f);
    EXPECT_EQ(log.entries, (std::vector<std::string> {"210=5", "209=0.6"}));
    EXPECT_FLOAT_EQ(5.0f, bridge.getParameter(210));
    EXPECT_EQ(5, bridge.getSlotSelection());

    bridge.setParameter(209, 0.9f);
    EXPECT_FLOAT_EQ(0.9f, plugin().getParameter(68));
    // The neighbours of 68 must keep 0.6, which catches a selection that is off by one.
    EXPECT_FLOAT_EQ(0.6f, plugin().getParameter(67));
    EXPECT_FLOAT_EQ(0.6f, plugin().getParameter(69));
    EXPECT_FLOAT_EQ(0.9f, bridge.getParameter(209));
    EXPECT_EQ(displayOf(68), bridge.getParameterDisplay(209));
    EXPECT_EQ(plugin().getParameterLongName(64), bridge.getParameterName(209)) << "the name is voice 1's";

    // A selection past the last voice stays on voice 32 and writes no other parameter.
    const float beyond = plugin().getParameter(96);
    // Held at 32, the selection gives index 64 + 32 - 1 = 95. Index 96 is the first one after the
    // pans, so it was saved above for comparison.
    bridge.setParameter(210, 40.0f);
    bridge.setParameter(209, 0.35f);
    EXPECT_FLOAT_EQ(0.35f, plugin().getParameter(95));
    EXPECT_FLOAT_EQ(beyond, plugin().getParameter(96));
    EXPECT_FLOAT_EQ(32.0f, bridge.getParameter(210));
}

// The MIDI channel goes through the plug-in's channel setting; the learn range and the popup
// preferences have their own homes.
TEST_F(BridgeRemapTest, ChannelLearnRangeAndPopupPreferencesReachTheirOwners)
{
    NotificationLog log;
    log.listenTo(gui, {193});
    bridge.setParameter(193, 5.0f);
    EXPECT_EQ(5, plugin().getMidiChannel());
    EXPECT_FLOAT_EQ(5.0f, bridge.getParameter(193));
    EXPECT_EQ(log.entries, std::vector<std::string> {"193=5"});
    // Channels above 16 are held at 16.
    bridge.setParameter(193, 100.0f);
    EXPECT_EQ(16, plugin().getMidiChannel());
    // NaN fails every ordered comparison, so a plain range check could let it through, and
    // converting it to an integer is undefined. The expected result is channel 0.
    bridge.setParameter(193, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0, plugin().getMidiChannel());

    bridge.getControlManager()->createMap("Bridge");
    bridge.startLearning(17);
    EXPECT_TRUE(bridge.isLearning());
    EXPECT_EQ(17, bridge.getControlManager()->getLearnTarget());
    // The range is written and read back while learning is active with parameter 17 as the target.
    bridge.setParameter(223, 0.2f);
    bridge.setParameter(224, 0.8f);
    EXPECT_FLOAT_EQ(0.2f, bridge.getParameter(223));
    EXPECT_FLOAT_EQ(0.8f, bridge.getParameter(224));
    bridge.stopLearning();
    EXPECT_FALSE(bridge.isLearning());

    for (const bool on : {false, true})
    {
        // The two preferences get opposite values in both rounds, so reading the wrong one of the
        // pair fails.
        plugin().setParameter(219, on ? 1.0f : 0.0f);
        plugin().setParameter(220, on ? 0.0f : 1.0f);
        EXPECT_EQ(on, bridge.isPopupOnClick());
        EXPECT_EQ(!on, bridge.isPopupOnHover());
    }
}

// Text after a recognised beginning does not matter, as in "ProTools 8", but the beginning must be
// complete: "Logi" gives 0, as do unknown vendors and an empty string.
TEST_F(BridgeRemapTest, HostTypeComesFromTheBeginningOfTheVendorString)
{
    struct Case
    {
        const char* vendor;
        int type;
    };
    const Case cases[] = {
        {"VeltaneAudioUnit", 1}, {"ProTools 8", 2}, {"Image-Line Software", 3}, {"FXpansion Audio Ltd", 4},
        {"DigitalPerformer", 5}, {"Logic...", 6},   {"Veltane Ostrel Workbench", 7},
        {"Logi", 0},             {"Steinberg", 0},  {"", 0},
    };
    for (const Case& c : cases)
    {
        // The vendor changes on the same host in each round, so the type has to follow the current
        // string and not the first answer.
        instance.host.setVendorString(c.vendor);
        EXPECT_EQ(c.type, bridge.getHostType()) << '"' << c.vendor << '"';
    }
}

// The notifications the GUI bridge reshapes before the controls hear them.
TEST_F(BridgeRemapTest, NotificationsOfAlternateTimesVoicePansAndTheVoiceCountAreReshaped)
{
    NotificationLog log;
    // Raw indices such as 41, 64, 68 and 70 are registered too, so a notification that slips
    // through under its own index appears in the log.
    log.listenTo(gui, {39, 41, 49, 183, 64, 68, 70, 192, 209, 211, 216});

    gui.parameterChanged(41, 0.4f);
    EXPECT_TRUE(log.entries.empty()) << "foot switch up: the alternate time reaches no control";

    // These direct writes add no log entries; the foot switch notification below makes the bridge
    // fetch the values and show them on 39, 49 and 183.
    plugin().setParameter(41, 0.45f);
    plugin().setParameter(50, 0.55f);
    plugin().setParameter(184, 0.65f);
    gui.parameterChanged(216, 1.0f);
    EXPECT_EQ(log.entries, (std::vector<std::string> {"216=1", "39=0.45", "49=0.55", "183=0.65"}));
    log.entries.clear();
    // The value passed along is shown, 0.4, not the 0.45 the plug-in holds for 41.
    gui.parameterChanged(41, 0.4f);
    EXPECT_EQ(log.entries, std::vector<std::string> {"39=0.4"}) << "foot switch down: shown on 39";

    log.entries.clear();
    plugin().setParameter(39, 0.1f);
    plugin().setParameter(49, 0.2f);
    plugin().setParameter(183, 0.3f);
    gui.parameterChanged(216, 0.0f);
    EXPECT_EQ(log.entries, (std::vector<std::string> {"216=0", "39=0.1", "49=0.2", "183=0.3"}))
        << "releasing re-notifies the normal times with their own values";

    log.entries.clear();
    // Voice 5 has its pan at 64 + 5 - 1 = 68. The exact match below also shows that this call
    // alone sends nothing to 209.
    gui.parameterChanged(210, 5.0f);
    gui.parameterChanged(68, 0.7f);
    gui.parameterChanged(70, 0.9f);
    EXPECT_EQ(log.entries, std::vector<std::string> {"209=0.7"}) << "voice 5 shows 68 and hides 70";
    log.entries.clear();
    gui.parameterChanged(210, 0.0f);
    for (int pan = 64; pan < 96; ++pan)
        gui.parameterChanged(pan, 0.5f);
    EXPECT_EQ(log.entries, std::vector<std::string>(32, "209=0.5")) << "All shows every voice's pan";

    struct Case
    {
        float choice;
        int voices;
    };
    // The value is a position in a list of counts, not a count: 8 stands for 16 voices and 9 for
    // 32. Larger values stay at 32, while negative ones and NaN fall back to 1.
    const Case cases[] = {{8.0f, 16}, {0.0f, 1}, {9.0f, 32}, {192.0f, 32}, {-3.0f, 1},
                          {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.choice);
        log.entries.clear();
        gui.parameterChanged(192, c.choice);
        const AChoiceList* list = gui.getChoiceList(VanthorGuiInterface::kVoiceChoiceList);
        // One more than the voices because "All" takes position 0, which leaves voice n at
        // position n with value n. The assertion stops the test before the loop could read past
        // the end.
        ASSERT_EQ(c.voices + 1, list->count());
        EXPECT_STREQ("All", list->textAt(0));
        for (int voice = 1; voice <= c.voices; ++voice)
        {
            EXPECT_EQ(std::to_string(voice), list->textAt(voice));
            EXPECT_EQ(voice, list->valueAt(voice));
        }
        // Asserted so that the second entry exists before it is read.
        ASSERT_EQ(2u, log.entries.size());
        EXPECT_EQ("211=1", log.entries[1]) << "the voice list is told after the count";
    }
}
