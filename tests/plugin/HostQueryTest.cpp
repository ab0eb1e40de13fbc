/*
 * Sends a hosted plug-in instance the queries a host makes and checks both the answers and the
 * memory around them. Buffers are filled with a marker byte before each text query, and
 * checkedLength then proves that the text and its terminator stayed inside the limit. The last
 * test skips the dispatcher and drives adaptProgram through a table of parameter values before and
 * after. Each test makes its ScratchFolders before its HostedInstance, so the instance is
 * destroyed first, while the folders still exist.
 */
#include "tests/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

// Not zero, so a stray terminator written past the limit shows up as a changed byte.
constexpr char kUntouched = 'x';

// Length of the text the plug-in wrote, after checking that it ended inside limit + 1 bytes and
// left the rest of the host's buffer alone.
size_t checkedLength(const char* buffer, size_t bufferSize, int limit)
{
    // Bounded by the buffer: a text without a terminator gives bufferSize, which fails the check
    // below, instead of a read past the end.
    const size_t length = strnlen(buffer, bufferSize);
    EXPECT_LE(length, (size_t)limit);
    // Byte limit itself may hold the terminator. With a limit of 8 the text takes bytes 0 to 7,
    // the terminator at most byte 8, and bytes 9 onwards must still be the marker.
    for (size_t i = (size_t)limit + 1; i < bufferSize; ++i)
    {
        EXPECT_EQ(buffer[i], kUntouched) << "byte " << i;
    }
    return length;
}

} // namespace

TEST(PluginHostQuery, TextsStayInsideTheHostBuffers)
{
    ScratchFolders folders;
    HostedInstance instance;
    struct Case
    {
        int32_t opcode;
        int limit;
        const char* expected;
    };
    const Case identity[] = {{vst::effGetEffectName, vst::kMaxEffectNameLen, "Vanthor-V2"},
                             {vst::effGetVendorString, vst::kMaxVendorStrLen, "Veltane"},
                             {vst::effGetProductString, vst::kMaxProductStrLen, "Vanthor-V2"}};
    for (const Case& c : identity)
    {
        SCOPED_TRACE(c.opcode);
        char buffer[128];
        std::memset(buffer, kUntouched, sizeof(buffer));
        EXPECT_EQ(instance.host.dispatch(c.opcode, 0, 0, buffer), 1);
        checkedLength(buffer, sizeof(buffer), c.limit);
        EXPECT_STREQ(buffer, c.expected);
    }
    EXPECT_EQ(instance.host.dispatch(vst::effGetVendorVersion), 2530);

    // Every host parameter's name, label and display fit the 8 characters hosts reserve.
    for (int index = 0; index < VanthorV::kNumParams; ++index)
    {
        SCOPED_TRACE(index);
        for (int32_t opcode : {vst::effGetParamName, vst::effGetParamLabel, vst::effGetParamDisplay})
        {
            char buffer[64];
            std::memset(buffer, kUntouched, sizeof(buffer));
            instance.host.dispatch(opcode, index, 0, buffer);
            const size_t length = checkedLength(buffer, sizeof(buffer), vst::kMaxParamStrLen);
            // Only the name must not be empty; a label or display of length 0 passes.
            if (opcode == vst::effGetParamName)
            {
                EXPECT_GT(length, 0u);
            }
        }
    }
}

TEST(PluginHostQuery, WheelRequestsNeedTheirCode)
{
    ScratchFolders folders;
    HostedInstance instance;
    const int32_t wheel = vst::fourCC('s', 't', 'C', 'A');
    // The two requests differ only in the last letter of the second code. The wrong code must be
    // answered with 0, while the right one may give 0 or 1.
    EXPECT_EQ(instance.host.dispatch(vst::effVendorSpecific, wheel, vst::fourCC('W', 'h', 'e', 'f'), nullptr, 1.0f), 0);
    const intptr_t answer = instance.host.dispatch(vst::effVendorSpecific, wheel, vst::fourCC('W', 'h', 'e', 'e'), nullptr, 1.0f);
    EXPECT_TRUE(answer == 0 || answer == 1);
}

TEST(PluginHostQuery, AdaptProgramSetsUpTheWheelOnlyWhereNothingUsesIt)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    using Values = std::vector<std::pair<int, float>>;
    struct Case
    {
        const char* label;
        Values before;
        int answer;
        Values after;
    };
    // One instance serves all cases, so these lists undo what an earlier case left in the
    // parameters they name. Others carry over: 146 is still 0.5 when "VS free" begins, and
    // adaptProgram must bring it to 0.
    const Values van5Clear = {{156, 0.0f}, {122, 0.0f}, {123, 0.0f}, {124, 0.0f}, {125, 0.0f}, {126, 0.0f}};
    const Values vsClear = {{156, 1.0f}, {201, 0.0f}, {195, 0.0f}};
    // The first case reads parameter 54 while the table is built, before any case writes to it, so
    // it expects the starting value to survive.
    const Case cases[] = {
        {"switched off", {{222, 0.0f}, {156, 0.0f}, {126, 0.0f}}, 3, {{122, 0.0f}, {54, plugin.getParameter(54)}}},
        {"Van5 with the filter on the wheel", {{222, 1.0f}, {156, 0.0f}, {126, 1.0f}, {54, 0.5f}}, 3, {{122, 0.0f}, {54, 0.5f}}},
        {"Van5 free", {{222, 1.0f}, {156, 0.0f}, {54, 0.5f}, {117, 1.0f}}, 1,
         {{122, 1.0f}, {123, 1.0f}, {54, 0.0f}, {51, 0.71874237060546875f}, {116, 0.0f}, {117, 0.0f}, {118, 0.0f}, {119, 1.0f}}},
        {"VS with line 8 in use", {{222, 1.0f}, {156, 1.0f}, {201, 4.0f}, {195, 3.0f}}, 3, {{201, 4.0f}, {195, 3.0f}}},
        {"VS with line 2 in use", {{222, 1.0f}, {156, 1.0f}, {201, 0.0f}, {195, 3.0f}, {146, 0.5f}}, 2, {{195, 3.0f}, {146, 0.5f}}},
        {"VS free", {{222, 1.0f}, {156, 1.0f}, {201, 0.0f}, {195, 0.0f}, {121, 1.0f}}, 1,
         {{201, 2048.0f}, {195, 15.0f}, {146, 0.0f}, {152, 0.2f}, {53, 0.7f}, {121, 0.0f}, {189, 0.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The case's own values go last and win: 126 is cleared to 0 and then set to 1 for the
        // case with the filter on the wheel.
        for (const Values* values : {&van5Clear, &vsClear, &c.before})
            for (const auto& [index, value] : *values)
                plugin.setParameter(index, value);
        EXPECT_EQ(plugin.adaptProgram(), c.answer);
        for (const auto& [index, value] : c.after)
            EXPECT_EQ(plugin.getParameter(index), value) << "index " << index;
    }
}
