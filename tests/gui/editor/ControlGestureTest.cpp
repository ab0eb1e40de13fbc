/*
 * Plays mouse gestures on an opened editor and checks which edit requests the host receives. The
 * test mounts a knob and a switch in a panel on the editor's frame, sends mouse events to that
 * frame, and reduces the host's request log to begin, automate and end. The log is cleared before
 * each gesture so that only its own requests are counted.
 */
#include "gui/framework/AFrame.h"
#include "gui/framework/AKnob.h"
#include "gui/framework/AKnobLook.h"
#include "gui/framework/ASwitch.h"
#include "gui/framework/ASwitchLook.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CButtonState.h"
#include "platform/vstgui/CFrame.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

// The caller receives a new bitmap and gives it up with forget().
CBitmap* plainStrip(int width, int height)
{
    // The last argument leaves the pixels uninitialised, so the image is filled before use.
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), juce::Colours::grey);
    return new CBitmap(image);
}

// The host's view of edits: begin, automate and end requests, in order.
std::vector<vsthost::HostRequest> editRequests(HostedInstance& instance)
{
    std::vector<vsthost::HostRequest> edits;
    for (const auto& request : instance.host.getRequestLog().getRequests())
        if (request.opcode == vst::audioMasterBeginEdit || request.opcode == vst::audioMasterAutomate
            || request.opcode == vst::audioMasterEndEdit)
            edits.push_back(request);
    return edits;
}

} // namespace

// A knob drag on parameter 17 reaches the host as one gesture with values that only rise; a
// switch click is automation without a gesture.
TEST(ControlGestureTest, AKnobDragIsOneHostGestureAndASwitchClickIsNone)
{
    ScratchFolders folders;
    FakeClock clock;
    HostedInstance instance;
    VanthorEditor& editor = editorOf(instance);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    PluginModel model(&instance.plugin());
    // Room for 64 knob pictures of 27 pixels each; the switch strip below holds two of 23.
    CBitmap* knobStrip = plainStrip(28, 27 * 64);
    CBitmap* switchStrip = plainStrip(17, 46);
    AKnobLook knobLook(knobStrip, 28, 27, 64, true, nullptr);
    ASwitchLook switchLook(switchStrip, 17, 23, 2, false, nullptr);

    auto* panelFrame = new AFrame({0, 27, 1010, 687}, nullptr, 0, nullptr, {0, 0}, editor.getFrame(), &model, nullptr);
    auto* root = new SolidPanel(kBlackCColor, 1010, 660, &model, nullptr);
    auto* knob = new AKnob(&knobLook, &model, 17, -1, true);
    knob->setPosition(100, 100);
    auto* toggle = new ASwitch(&switchLook, &model, 18, true);
    toggle->setPosition(200, 100);
    root->add(knob);
    root->add(toggle);
    panelFrame->setRoot(root);
    editor.getFrame()->addView(panelFrame);

    // Set before the log is cleared, so preparing the start value does not count as an edit.
    instance.plugin().setParameter(17, 0.2f);
    instance.host.getRequestLog().clear();
    CFrame& frame = *editor.getFrame();
    // Mouse positions are relative to the frame, and the panel starts 27 pixels down. This point
    // is therefore 110, 110 in the panel, 10 pixels inside the knob placed at 100, 100.
    CPoint where {110, 27 + 110};
    frame.onMouseDown(where, kLButton);
    // Eight moves of 8 pixels make 64 upwards, since y shrinks towards the top. They raise the
    // value by 0.5, or 0.0625 a move, from 0.2 to 0.7.
    for (int step = 1; step <= 8; ++step)
    {
        where = {110, 27 + 110 - 8 * step};
        frame.onMouseMoved(where, kLButton);
    }
    frame.onMouseUp(where, kLButton);

    const auto knobEdits = editRequests(instance);
    // Guarantees a first and a last entry and at least one automation between them for the loop to
    // check.
    ASSERT_GE(knobEdits.size(), 3u);
    EXPECT_EQ(knobEdits.front().opcode, vst::audioMasterBeginEdit);
    EXPECT_EQ(knobEdits.front().index, 17);
    EXPECT_EQ(knobEdits.back().opcode, vst::audioMasterEndEdit);
    EXPECT_EQ(knobEdits.back().index, 17);
    // Starting from the value before the drag makes the first automation prove a rise too.
    float previous = 0.2f;
    for (size_t i = 1; i + 1 < knobEdits.size(); ++i)
    {
        EXPECT_EQ(knobEdits[i].opcode, vst::audioMasterAutomate) << i;
        EXPECT_EQ(knobEdits[i].index, 17) << i;
        EXPECT_GT(knobEdits[i].opt, previous) << "values rise with the drag, " << i;
        previous = knobEdits[i].opt;
    }
    EXPECT_NEAR(previous, 0.7f, 1e-6f) << "64 pixels up from 0.2";
    EXPECT_EQ(knobEdits.size(), 10u) << "begin, 8 automations, end";

    instance.host.getRequestLog().clear();
    CPoint onSwitch {205, 27 + 105};
    frame.onMouseDown(onSwitch, kLButton);
    frame.onMouseUp(onSwitch, kLButton);
    const auto switchEdits = editRequests(instance);
    ASSERT_EQ(switchEdits.size(), 1u);
    EXPECT_EQ(switchEdits[0].opcode, vst::audioMasterAutomate);
    EXPECT_EQ(switchEdits[0].index, 18);

    // The controls hold pointers to the local looks and model, so the panel is removed before
    // those go out of scope, and before the editor whose frame holds it is closed.
    editor.getFrame()->removeView(panelFrame, true);
    instance.host.dispatch(vst::effEditClose);
    knobStrip->forget();
    switchStrip->forget();
}
