#pragma once

#include <cstdint>

// One thing the fake synthesizer was asked or answered, reported to the test program that loaded
// it (through fakeSynthRecord, which the test program exports).
struct FakeSynthCall
{
    enum Kind : int32_t
    {
        dispatcher,       // opcode, index, value, pointer, opt; events for effProcessEvents
        setParameter,     // index, opt = value
        processReplacing, // value = frames
        hostAnswer,       // the host's answer to opcode during the entry point's run; text for strings
        unloaded,         // the library left the process
    };

    int32_t kind = dispatcher;
    int32_t opcode = 0;
    int32_t index = 0;
    intptr_t value = 0;
    intptr_t pointer = 0;
    float opt = 0.0f;
    intptr_t answer = 0;
    int32_t numEvents = 0;
    int32_t firstDelta = 0;
    uint8_t firstBytes[3] = {0, 0, 0};
    char text[32] = {};
};

// The fake's vendorSpecific requests (index), for tests that change what it reports.
namespace fakesynth
{
// value = the size in bytes of the chunk it hands out next (at most kMaxChunkSize).
constexpr int32_t kSetChunkSize = 0x73697a65; // 'size'
constexpr int32_t kMaxChunkSize = 4096;
constexpr int32_t kDefaultChunkSize = 100;
constexpr int32_t kNumParams = 108;
// The parameter that reports itself as a switch.
constexpr int32_t kSwitchParameter = 106;
} // namespace fakesynth
