/*
 * Checks what the plug-in tells a host about itself, by sending dispatcher opcodes through a
 * hosted instance and comparing the replies. Each test builds its own scratch folders and
 * instance, so no state passes between tests. The last test looks the other way too: it reads the
 * host's log of requests to see which of the plug-in's calls reach the host.
 */
#include "tests/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

TEST(PluginIdentity, CanDoAnswers)
{
    // Declared before the instance so that it is destroyed after it; the other tests keep the same
    // order.
    ScratchFolders folders;
    HostedInstance instance;
    struct Case
    {
        const char* text;
        intptr_t answer;
    };
    // In VST 2 a reply of 1 means yes, -1 means no and 0 means "don't know", so a refusal has to
    // be exactly -1.
    const Case cases[] = {{"receiveVstEvents", 1}, {"receiveVstMidiEvent", 1}, {"midiProgramNames", 1},
                          {"receiveVstTimeInfo", -1}, {"sendVstEvents", -1}, {"", -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(instance.host.dispatch(vst::effCanDo, 0, 0, (void*)c.text), c.answer);
    }
    EXPECT_EQ(instance.host.dispatch(vst::effGetMidiProgramName), -1);
}

TEST(PluginIdentity, OutputPins)
{
    ScratchFolders folders;
    HostedInstance instance;
    for (int pin = 0; pin < 2; ++pin)
    {
        // Zeroed anew for each pin, so a label or flags left from pin 0 cannot satisfy the checks
        // for pin 1.
        vst::VstPinProperties properties {};
        ASSERT_EQ(instance.host.dispatch(vst::effGetOutputProperties, pin, 0, &properties), 1);
        EXPECT_STREQ(properties.label, pin == 0 ? "Vanthor-V2 1" : "Vanthor-V2 2");
        EXPECT_EQ(properties.flags, vst::kVstPinIsActive | vst::kVstPinIsStereo);
    }
    // Pins 0 and 1 exist, so index 2 is the first one past the end and must answer 0.
    vst::VstPinProperties properties {};
    EXPECT_EQ(instance.host.dispatch(vst::effGetOutputProperties, 2, 0, &properties), 0);
}

TEST(PluginIdentity, HostSeesOnlyItsOwnParametersAndOneProgram)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    vsthost::HostRequestLog& log = instance.host.getRequestLog();
    // Drops whatever was logged while the instance opened, so the counts below cover only the
    // calls made here.
    log.clear();

    // Index 107 is passed on to the host and 108 is not, which pins the boundary from both sides.
    plugin.setParameterAutomated(107, 0.25f);
    plugin.setParameterAutomated(108, 0.75f);
    const auto automated = log.getRequests(vst::audioMasterAutomate);
    ASSERT_EQ(automated.size(), 1u);
    EXPECT_EQ(automated[0].index, 107);

    // An edit of 207 still returns true although the host is not told; of 207, 5 and 150, only 5
    // is logged.
    EXPECT_TRUE(plugin.beginEdit(207));
    plugin.beginEdit(5);
    plugin.beginEdit(150);
    const auto gestures = log.getRequests(vst::audioMasterBeginEdit);
    ASSERT_EQ(gestures.size(), 1u);
    EXPECT_EQ(gestures[0].index, 5);

    // Hosts send effSetProgram with other numbers; the one record is left alone.
    instance.host.dispatch(vst::effSetProgram, 0, 3);
    EXPECT_EQ(instance.host.dispatch(vst::effGetProgram), 0);

    char name[64];
    // The filler shows how far the reply writes: with 24 characters kept, the terminator is at
    // index 24 and index 25 must still hold 'x'.
    std::memset(name, 'x', sizeof(name));
    char longName[] = "a program name longer than twenty-four characters";
    instance.host.dispatch(vst::effSetProgramName, 0, 0, longName);
    instance.host.dispatch(vst::effGetProgramName, 0, 0, name);
    EXPECT_EQ(std::strlen(name), (size_t)vst::kMaxProgNameLen);
    EXPECT_EQ(name[vst::kMaxProgNameLen + 1], 'x');
}
