#include "gui/editor/BridgeIndices.h"
#include "gui/editor/VanthorPanel.h"
#include "presets/ProgramRecord.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Watchdog.h"
#include "tools/editorhost/EditorHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

using editorhost::EditorHost;
using editorhost::MouseButton;
using editorhost::WindowSize;
using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

constexpr int kModeVan5 = 0;
constexpr int kModeHybrid = 2;
constexpr int kTimeoutMs = 10000;
constexpr WindowSize kHybridSize {1010, 687};
constexpr WindowSize kVan5Size {1010, 507};

void setModeThroughChunk(HostedInstance& instance, int mode)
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
// gesture and automation of a knob dragged with real input. It may also delete the instance
// there, after closing its editor or with the editor still open, while another instance of the
// process stays or none does, and it may have a thread of its own do either while the window's
// thread waits inside the call. The window's code that made the call goes on with nothing freed
// under it, and the editor, or a new instance's, opens again in a new window or the same, at the
// size of its mode, with its window in place of the closed one.
TEST(HostClosesEditor, InsideEachCallOfTheWindowAndTheEditorOpensAgain)
{
    ASSERT_TRUE(PrivateDisplay::start()) << "cannot start Xvfb";
    enum class Trigger
    {
        modeFromChunk,
        knobDrag,
        // The button pressed and the pointer moved before the window reads either: the drag goes
        // on inside the call that began its edit.
        knobPressedAndMoved,
    };
    enum class Ending
    {
        editorClosed,
        editorClosedAndInstanceDeleted,
        instanceDeletedWithEditorOpen,
    };
    struct Case
    {
        const char* label;
        int32_t callback;
        Trigger trigger;
        bool destroysWindow = false;
        Ending ending = Ending::editorClosed;
        // The host's second thread ends it, and the window's thread waits inside the call meanwhile.
        bool fromOtherThread = false;
        // Another instance of the process stays open throughout.
        bool anotherInstance = false;
    };
    const Case cases[] = {
        {"closed inside the size request", vst::audioMasterSizeWindow, Trigger::modeFromChunk},
        {"closed inside the size request, window destroyed", vst::audioMasterSizeWindow, Trigger::modeFromChunk, true},
        {"closed inside the knob's edit begin", vst::audioMasterBeginEdit, Trigger::knobDrag},
        {"closed inside the knob's edit begin, window destroyed", vst::audioMasterBeginEdit, Trigger::knobDrag, true},
        {"closed inside the knob's automation", vst::audioMasterAutomate, Trigger::knobDrag},
        {"closed inside the knob's automation, window destroyed", vst::audioMasterAutomate, Trigger::knobDrag, true},
        {"closed inside the knob's edit end", vst::audioMasterEndEdit, Trigger::knobDrag},
        {"closed inside the knob's edit end, window destroyed", vst::audioMasterEndEdit, Trigger::knobDrag, true},
        {"closed and the last instance deleted inside the size request", vst::audioMasterSizeWindow,
         Trigger::modeFromChunk, false, Ending::editorClosedAndInstanceDeleted},
        {"closed and the instance deleted inside the size request, another instance open",
         vst::audioMasterSizeWindow, Trigger::modeFromChunk, false, Ending::editorClosedAndInstanceDeleted, false, true},
        {"closed and the last instance deleted inside the knob's edit begin", vst::audioMasterBeginEdit,
         Trigger::knobDrag, false, Ending::editorClosedAndInstanceDeleted},
        {"closed and the instance deleted inside the knob's edit begin, another instance open",
         vst::audioMasterBeginEdit, Trigger::knobDrag, false, Ending::editorClosedAndInstanceDeleted, false, true},
        {"closed and the last instance deleted inside the knob's automation", vst::audioMasterAutomate,
         Trigger::knobDrag, false, Ending::editorClosedAndInstanceDeleted},
        {"closed and the instance deleted inside the knob's automation, another instance open",
         vst::audioMasterAutomate, Trigger::knobDrag, false, Ending::editorClosedAndInstanceDeleted, false, true},
        {"the last instance deleted with its editor open inside the size request", vst::audioMasterSizeWindow,
         Trigger::modeFromChunk, false, Ending::instanceDeletedWithEditorOpen},
        {"the instance deleted with its editor open inside the knob's edit begin, the drag going on, another "
         "instance open",
         vst::audioMasterBeginEdit, Trigger::knobPressedAndMoved, false, Ending::instanceDeletedWithEditorOpen, false,
         true},
        {"closed from another thread inside the size request", vst::audioMasterSizeWindow, Trigger::modeFromChunk,
         false, Ending::editorClosed, true},
        {"closed from another thread inside the size request, window destroyed", vst::audioMasterSizeWindow,
         Trigger::modeFromChunk, true, Ending::editorClosed, true},
        {"closed and the instance deleted from another thread inside the size request, another instance open",
         vst::audioMasterSizeWindow, Trigger::modeFromChunk, false, Ending::editorClosedAndInstanceDeleted, true,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const Watchdog watchdog(c.label, std::chrono::seconds(120));
        ScratchFolders folders;
        std::optional<HostedInstance> another;
        if (c.anotherInstance)
            another.emplace();
        HostedInstance shown;
        const auto prepare = [&](int mode) {
            shown.plugin().setParameter(vanthorindex::kAnimationsOn, 0.0f);
            shown.plugin().setParameter(vanthorindex::kResizeOn, 1.0f);
            shown.plugin().setParameter(vanthorindex::kSynthMode, (float)mode);
        };
        prepare(kModeHybrid);
        EditorHost host(shown.host);
        ASSERT_TRUE(host.hasDisplay() && host.getPointer().isAvailable()) << "no display with XTest";
        ASSERT_TRUE(host.open()) << host.getError();
        ASSERT_TRUE(host.idleUntil([&] { return settledIn(editorOf(shown), kModeHybrid); }, kTimeoutMs));
        const int children = host.countChildren();

        const bool deletes = c.ending != Ending::editorClosed;
        const auto end = [&] {
            if (c.ending != Ending::instanceDeletedWithEditorOpen)
                host.close();
            if (deletes)
                shown.host.close();
        };
        std::atomic<bool> endedInside {false};
        // A deleted instance is the host's no more: the code that goes on asks nothing of it.
        std::atomic<int> requestsOfTheDeleted {0};
        shown.host.setRequestListener([&](int32_t opcode) {
            if (endedInside && deletes)
                ++requestsOfTheDeleted;
            if (opcode != c.callback || endedInside)
                return;
            endedInside = true;
            if (c.fromOtherThread)
                std::thread(end).join();
            else
                end();
            if (c.destroysWindow)
                host.getWindow().destroy();
        });
        const int mode = c.trigger == Trigger::modeFromChunk ? kModeVan5 : kModeHybrid;
        const juce::Point<int> dragEnd = kHybridCutoffKnob.translated(0, -30);
        if (c.trigger == Trigger::modeFromChunk)
            setModeThroughChunk(shown, mode);
        else if (c.trigger == Trigger::knobDrag)
            host.drag(kHybridCutoffKnob, dragEnd, MouseButton::left, {});
        else
        {
            host.moveTo(kHybridCutoffKnob);
            host.getPointer().setButton(MouseButton::left, true);
            host.getPointer().moveTo(dragEnd);
            host.idle();
            host.getPointer().setButton(MouseButton::left, false);
        }
        // The release of the button may reach the editor's window only at a later idle.
        const bool ended = host.idleUntil([&] { return endedInside.load(); }, kTimeoutMs);
        shown.host.setRequestListener({});
        ASSERT_TRUE(ended);
        EXPECT_EQ(requestsOfTheDeleted, 0);
        host.idleFor(100);
        if (deletes)
        {
            // The host lets go of the editor it had, and makes a new instance in the mode it had.
            host.close();
            shown.start();
            prepare(mode);
        }
        else
            EXPECT_EQ(editorOf(shown).getAFrame(), nullptr);

        ASSERT_TRUE(host.open()) << host.getError();
        EXPECT_TRUE(host.idleUntil([&] { return settledIn(editorOf(shown), mode); }, kTimeoutMs));
        host.idleFor(100);
        EXPECT_EQ(host.getWindowSize(), mode == kModeVan5 ? kVan5Size : kHybridSize);
        EXPECT_EQ(host.countChildren(), children);
        host.close();
    }
}
