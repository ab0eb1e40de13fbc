#include "gui/editor/BridgeIndices.h"
#include "gui/editor/VanthorPanel.h"
#include "presets/ProgramRecord.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Watchdog.h"
#include "tools/editorhost/EditorHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

using editorhost::EditorHost;
using editorhost::MouseButton;
using editorhost::WindowSize;
using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

constexpr int kVan5 = 0;
constexpr int kHybrid = 2;
constexpr int kTimeoutMs = 10000;
constexpr WindowSize kHybridSize {1010, 687};
constexpr WindowSize kVan5Size {1010, 507};

void setModeByChunk(HostedInstance& instance, int mode)
{
    void* data = nullptr;
    const intptr_t size = instance.host.dispatch(vst::effGetChunk, 0, 0, &data);
    ProgramRecord record;
    std::memcpy(record.data(), data, std::min<size_t>((size_t)size, sizeof(ProgramRecord)));
    record.storeParameter(vanthorindex::kSynthMode, (float)mode);
    instance.host.dispatch(vst::effSetChunk, 0, (intptr_t)sizeof(ProgramRecord), record.data());
}

bool settledIn(VanthorEditor& editor, int mode)
{
    VanthorPanel* panel = editor.getPanel();
    return panel != nullptr && panel->getMode() == mode && !panel->isAnimating();
}

} // namespace

// The host closes the editor inside one of the calls the editor's window makes of it (and may
// destroy its own window there too): the resize of a new synth mode from a chunk, or the edit
// gesture and automation of a knob dragged with real input. The window's code that made the call
// goes on with nothing freed under it, the editor is closed when the call returns, and it opens
// again in a new window or the same, at the size of its mode, with its window in place of the
// closed one.
TEST(HostClosesEditor, InsideEachCallOfTheWindowAndTheEditorOpensAgain)
{
    ASSERT_TRUE(PrivateDisplay::start()) << "cannot start Xvfb";
    enum class Trigger
    {
        modeFromChunk,
        knobDrag,
    };
    struct Case
    {
        const char* label;
        int32_t callback;
        Trigger trigger;
        bool destroysWindow;
    };
    const Case cases[] = {
        {"closed inside the size request", vst::audioMasterSizeWindow, Trigger::modeFromChunk, false},
        {"closed inside the size request, window destroyed", vst::audioMasterSizeWindow, Trigger::modeFromChunk, true},
        {"closed inside the knob's edit begin", vst::audioMasterBeginEdit, Trigger::knobDrag, false},
        {"closed inside the knob's edit begin, window destroyed", vst::audioMasterBeginEdit, Trigger::knobDrag, true},
        {"closed inside the knob's automation", vst::audioMasterAutomate, Trigger::knobDrag, false},
        {"closed inside the knob's automation, window destroyed", vst::audioMasterAutomate, Trigger::knobDrag, true},
        {"closed inside the knob's edit end", vst::audioMasterEndEdit, Trigger::knobDrag, false},
        {"closed inside the knob's edit end, window destroyed", vst::audioMasterEndEdit, Trigger::knobDrag, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const Watchdog watchdog(c.label, std::chrono::seconds(120));
        ScratchFolders folders;
        HostedInstance shown;
        shown.plugin().setParameter(vanthorindex::kAnimationsOn, 0.0f);
        shown.plugin().setParameter(vanthorindex::kResizeOn, 1.0f);
        shown.plugin().setParameter(vanthorindex::kSynthMode, (float)kHybrid);
        EditorHost host(shown.host);
        ASSERT_TRUE(host.hasDisplay() && host.getPointer().isAvailable()) << "no display with XTest";
        ASSERT_TRUE(host.open()) << host.getError();
        ASSERT_TRUE(host.idleUntil([&] { return settledIn(editorOf(shown), kHybrid); }, kTimeoutMs));
        const int children = host.countChildren();

        bool closedInside = false;
        shown.host.setRequestListener([&](int32_t opcode) {
            if (opcode != c.callback || closedInside)
                return;
            closedInside = true;
            host.close();
            if (c.destroysWindow)
                host.getWindow().destroy();
        });
        const int mode = c.trigger == Trigger::modeFromChunk ? kVan5 : kHybrid;
        if (c.trigger == Trigger::modeFromChunk)
            setModeByChunk(shown, mode);
        else
            host.drag(kHybridCutoffKnob, kHybridCutoffKnob.translated(0, -30), MouseButton::left, {});
        // The release of the button may reach the editor's window only at a later idle.
        const bool closed = host.idleUntil([&] { return closedInside; }, kTimeoutMs);
        shown.host.setRequestListener({});
        ASSERT_TRUE(closed);
        EXPECT_EQ(editorOf(shown).getAFrame(), nullptr);

        ASSERT_TRUE(host.open()) << host.getError();
        EXPECT_TRUE(host.idleUntil([&] { return settledIn(editorOf(shown), mode); }, kTimeoutMs));
        host.idleFor(100);
        EXPECT_EQ(host.getWindowSize(), mode == kVan5 ? kVan5Size : kHybridSize);
        EXPECT_EQ(host.countChildren(), children);
        host.close();
    }
}
