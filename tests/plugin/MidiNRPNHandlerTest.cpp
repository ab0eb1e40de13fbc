/*
 * Feeds the handler sequences of MIDI controller messages and checks which calls reach its
 * listener. Controllers 99 and 98 select an NRPN, 101 and 100 an RPN; controller 6 then delivers
 * its value to whatever is selected at that moment, so the order of the messages decides the
 * result. The recording listener turns each call into a line of text, and comparing the whole list
 * exposes extra calls as well as missing ones.
 */
#include "plugin/MidiNRPNHandler.h"
#include "plugin/MidiNRPNListener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class RecordingListener : public MidiNRPNListener
{
public:
    void onNrpn(int number, int value) override
    {
        calls.push_back("nrpn " + std::to_string(number) + "=" + std::to_string(value));
    }

    void onPitchBendRange(int semitones) override
    {
        calls.push_back("bend " + std::to_string(semitones));
    }

    std::vector<std::string> calls;
};

struct Message
{
    int controller;
    int value;
};

struct NrpnCase
{
    const char* label;
    std::vector<Message> messages;
    std::vector<std::string> expectedCalls;
};

TEST(MidiNRPNHandler, DecodesSelectionsAndDataEntry)
{
    // The first message of a pair carries the high seven bits: 99=3 and 98=5 give 3 * 128 + 5 =
    // 389. Controller 101 on its own already drops the NRPN, so the data entry after it is
    // consumed but reports nothing.
    const NrpnCase cases[] = {
        {"nrpn, two data entries address the same number",
         {{99, 3}, {98, 5}, {6, 64}, {6, 65}},
         {"nrpn 389=64", "nrpn 389=65"}},
        {"rpn 0/0 sets the bend range, clamped to 96",
         {{101, 0}, {100, 0}, {6, 120}, {6, 2}},
         {"bend 96", "bend 2"}},
        {"data entry before any selection does nothing", {{6, 10}}, {}},
        {"other rpn does nothing", {{101, 0}, {100, 1}, {6, 5}}, {}},
        {"rpn msb cancels the nrpn", {{99, 3}, {98, 5}, {101, 0}, {6, 7}}, {}},
        {"rpn after nrpn takes over", {{99, 3}, {98, 5}, {101, 0}, {100, 0}, {6, 7}}, {"bend 7"}},
        {"nrpn after rpn takes over", {{101, 0}, {100, 0}, {99, 1}, {98, 0}, {6, 9}}, {"nrpn 128=9"}},
        {"nrpn 0/0", {{99, 0}, {98, 0}, {6, 127}}, {"nrpn 0=127"}},
    };
    for (const NrpnCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        RecordingListener listener;
        MidiNRPNHandler handler(&listener);
        for (const Message& m : c.messages)
        {
            EXPECT_TRUE(handler.handleController(m.controller, m.value)) << "controller " << m.controller;
        }
        EXPECT_EQ(listener.calls, c.expectedCalls);
    }
}

TEST(MidiNRPNHandler, PassesOtherControllersOnAndKeepsTheSelection)
{
    RecordingListener listener;
    MidiNRPNHandler handler(&listener);
    handler.handleController(99, 2);
    handler.handleController(98, 1);
    // A controller that is passed on must leave the selection alone: afterwards controller 6 still
    // addresses 2 * 128 + 1 = 257.
    for (int controller : {0, 1, 7, 38, 64, 96, 97, 102, 127})
    {
        SCOPED_TRACE(controller);
        EXPECT_FALSE(handler.handleController(controller, 12));
    }
    handler.handleController(6, 33);
    EXPECT_EQ(listener.calls, std::vector<std::string> {"nrpn 257=33"});
}

TEST(MidiNRPNHandler, WorksWithoutListener)
{
    // Messages count as handled even when there is nobody to report to, after half a selection as
    // after a whole one.
    MidiNRPNHandler handler(nullptr);
    EXPECT_TRUE(handler.handleController(99, 1));
    EXPECT_TRUE(handler.handleController(6, 1));
    EXPECT_TRUE(handler.handleController(101, 0));
    EXPECT_TRUE(handler.handleController(100, 0));
    EXPECT_TRUE(handler.handleController(6, 1));
}
} // namespace
