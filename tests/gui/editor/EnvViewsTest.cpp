/*
 * Checks the envelope views by what they draw and by how they follow page switches and preset
 * loads. The release test renders one editor on a plain panel and searches pixel columns for the
 * curve's colour. The page test clicks through a headless envelope area. The last test writes
 * presets to scratch folders, opens the plug-in's editor in a test host, puts the views in its
 * main panel and lets idle calls carry changes to them. Several steps also write pictures for
 * viewing.
 */
#include "gui/editor/EnvEditor.h"
#include "gui/editor/EnvEditorLayout.h"
#include "gui/editor/EnvEditorTab.h"
#include "gui/editor/FilterEnvTab.h"
#include "gui/editor/MixerEnvEditor.h"
#include "gui/editor/MixerEnvTab.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VcaEnvTab.h"
#include "gui/framework/AButton.h"
#include "gui/framework/ADisplay.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/ATabbedPanel.h"
#include "presets/ProgramRecord.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/editor/EnvTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"
#include "tests/plugin/PresetLibraryFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Layout = EnvEditorLayout;
using plugintest::HostedInstance;
using plugintest::ScratchFolders;

// Pixels are compared with this colour exactly, so a pixel of the curve blended with the
// background does not count.
constexpr CColor kCurve {233, 255, 254, 255};
constexpr CColor kBehind {30, 34, 40, 255};

// A full-size editor alone on a plain panel.
struct ReleaseRig
{
    ReleaseRig()
    {
        panel = new SolidPanel(kBehind, 318, 158, &model, &looks);
        // The editor fills the panel, which lets the tests use worldToScreen results directly as
        // pixel positions in the rendered picture.
        editor = new EnvEditor(&model, &looks, 318, 158, Layout::kFilter.rates, Layout::kFilter.levels, 166);
        panel->add(editor);
        frame.setRoot(panel);
    }

    void load(const std::vector<std::pair<int, float>>& values)
    {
        // Goes through the echoing model, so the looks hear of each value. Parameters not listed
        // keep what an earlier load gave them.
        for (const auto& [index, value] : values)
            model.setParameter(index, value);
    }

    // The rows of column px drawn in the curve's colour.
    std::vector<int> curveRows(const juce::Image& picture, int px)
    {
        std::vector<int> rows;
        // Scans from the top down, so front() is the highest curve pixel and back() the lowest.
        // The list is empty when the column has none, which callers must check before using
        // either.
        for (int py = 0; py < 158; ++py)
            if (pixelOf(picture, px, py) == kCurve)
                rows.push_back(py);
        return rows;
    }

    BitmapUser bitmaps;
    VanthorGuiInterface looks;
    EchoModel model {&looks};
    HeadlessFrame frame {318, 158, 0, &model, &looks};
    SolidPanel* panel = nullptr;
    EnvEditor* editor = nullptr;
};

// The envelope and vector-mix settings of the review presets.
std::vector<std::pair<int, float>> envelopeSettings(float mixShift)
{
    // Indices 32 to 40 belong to the filter envelope, with levels at even and times at odd
    // numbers; 42 to 49 belong to the amplifier. The shift reaches 178 alone, the x of mix point
    // 4: 0.5 for the first preset and 0.75 for the second.
    return {
        {32, 0.0f},  {33, 0.08f}, {34, 1.0f},  {35, 0.35f}, {36, 0.55f}, {37, 0.3f},  {38, 0.45f},
        {39, 1.0f},  {40, 0.05f}, {42, 0.0f},  {43, 0.02f}, {44, 0.9f},  {45, 0.2f},  {46, 0.7f},
        {47, 0.4f},  {48, 0.6f},  {49, 0.5f},  {166, 5.0f}, {168, 2.0f}, {170, 0.1f}, {171, 0.2f},
        {172, 0.9f}, {173, 0.1f}, {174, 0.8f}, {175, 0.9f}, {176, 0.2f}, {177, 0.7f}, {178, 0.5f + mixShift},
        {179, 0.5f}, {180, 0.2f}, {181, 0.4f}, {182, 0.6f}, {183, 0.8f}, {186, 1.0f},
    };
}

} // namespace

TEST(EnvViewsTest, ALongReleaseFallsLikeADecayAndAShortOneIsStraight)
{
    // Sustain ends at x = 0.6 + 0.2 = 0.8 at level 0.8; the long release ends at (2.8, 0.1).
    ReleaseRig rig;
    rig.load({{32, 0.0f}, {33, 0.1f}, {34, 1.0f}, {35, 0.2f}, {36, 0.8f}, {37, 0.3f}, {38, 0.8f}, {39, 2.0f}, {40, 0.1f}});
    const juce::Image& longRelease = rig.frame.render();
    writeTestPicture(longRelease, "env-release-long");
    // Halfway along the release in time: a quarter ellipse centred at (2.8, 0.8) is at
    // 0.8 - 0.7 sin(60 degrees) = 0.194 there, well below the straight line's 0.45.
    float sx = 0.0f;
    float sy = 0.0f;
    rig.editor->worldToScreen(1.8f, 0.194f, sx, sy);
    const std::vector<int> rows = rig.curveRows(longRelease, (int)sx);
    ASSERT_FALSE(rows.empty());
    // The tolerance of three rows allows for the line's thickness and for cutting the column down
    // to a whole pixel.
    EXPECT_NEAR(rows.front(), sy, 3.0f);
    float chordX = 0.0f;
    float chordY = 0.0f;
    rig.editor->worldToScreen(1.8f, 0.45f, chordX, chordY);
    // Rows grow downwards, so a larger row is a lower level. Lying more than 20 rows under the
    // chord rules out a straight release.
    EXPECT_GT(rows.front(), chordY + 20.0f);

    // Changes the last time and nothing else: the release now runs from x = 0.8 to 0.81, and 0.805
    // is its middle.
    rig.load({{39, 0.01f}});
    const juce::Image& shortRelease = rig.frame.render();
    writeTestPicture(shortRelease, "env-release-short");
    rig.editor->worldToScreen(0.805f, 0.45f, sx, sy);
    const std::vector<int> steep = rig.curveRows(shortRelease, (int)sx);
    ASSERT_FALSE(steep.empty());
    // A straight drop from 0.8 to 0.1 over one pixel column covers most of the height between.
    float top = 0.0f;
    float bottom = 0.0f;
    rig.editor->worldToScreen(0.805f, 0.75f, sx, top);
    rig.editor->worldToScreen(0.805f, 0.15f, sx, bottom);
    // The column must reach from near level 0.75 down to near 0.15, with two rows of slack at each
    // end. A curve that bent early would leave part of that span empty in this column.
    EXPECT_LE(steep.front(), top + 2.0f);
    EXPECT_GE(steep.back(), bottom - 2.0f);
}

TEST(EnvViewsTest, PageButtonsSwitchPagesAndBackgrounds)
{
    BitmapUser bitmaps;
    VanthorGuiInterface looks;
    EchoModel model {&looks};
    HeadlessFrame frame {434, 208, 0, &model, &looks};
    auto* area = new EnvEditorTab(&model, &looks);
    // With the area at the frame's origin, button positions and layout offsets serve as frame
    // coordinates without conversion.
    area->setBounds(0, 0, 434, 208);
    frame.setRoot(area);
    ATabbedPanel* tabs = area->getTabs();
    EXPECT_NE(dynamic_cast<FilterEnvTab*>(tabs->getCurrentTab()), nullptr);

    const auto& buttons = area->getGroup().getButtons();
    ASSERT_EQ(buttons.size(), 3u);
    frame.click(buttons[2]->getX() + 2, buttons[2]->getY() + 2, kLButton);
    EXPECT_NE(dynamic_cast<MixerEnvTab*>(tabs->getCurrentTab()), nullptr);
    // The mix page's background shows the diamond's dark well at the editor's centre.
    const CColor centre = frame.pixel(Layout::kMixer.x + Layout::kMixer.width / 2 - 20, Layout::kMixer.y + Layout::kMixer.height / 2);
    // A sum below 120 means the three channels average under 40, which the panel's dark well meets
    // whatever its exact shade.
    EXPECT_LT(centre.red + centre.green + centre.blue, 3 * 40);

    area->showAmpPage();
    EXPECT_NE(dynamic_cast<VcaEnvTab*>(tabs->getCurrentTab()), nullptr);
    area->showFilterPage();
    EXPECT_NE(dynamic_cast<FilterEnvTab*>(tabs->getCurrentTab()), nullptr);
}

// Each envelope view in a real editor with a real preset loaded, for review; the views follow a
// preset load through the editor's echoes.
TEST(EnvViewsTest, ViewsShowTheLoadedPresetInTheEditor)
{
    // Declared before the plug-in instance, so the folders outlive it.
    ScratchFolders folders;
    {
        // The inner block finishes writing the bank before the instance is created and asked to
        // select from it.
        const plugintest::PresetLibraryFiles files(folders.getUserData());
        files.writeBank(0, "Factory");
        files.writeSubBank(0, 0, "Pads");
        for (int p = 0; p < 2; ++p)
        {
            ProgramRecord record;
            resetProgramRecord(record);
            record.storeParameter(156, 1.0f);
            // Both presets get the same settings except for the shift, so going from one to the
            // other moves a single mix point.
            for (const auto& [index, value] : envelopeSettings(0.25f * (float)p))
                record.storeParameter(index, value);
            files.writePreset(0, 0, p, "Sweep-" + std::to_string(p + 1), plugintest::PresetLibraryFiles::fullText(record));
        }
    }
    FakeClock clock;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    plugin.selectPresetAt(0, 0, 0, true);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    VanthorEditor& editor = editorOf(instance);
    // Two rounds of advancing the fake clock and sending an idle call give the editor time to pass
    // changes on. The test runs this after a change and before checking what the views show.
    auto idle = [&] {
        for (int tick = 0; tick < 2; ++tick)
        {
            clock.advance(40);
            instance.host.dispatch(vst::effEditIdle);
        }
    };
    {
        VanthorInterface* model = editor.getParameterBridge();
        VanthorGuiInterface* looks = editor.getGuiInterface();
        // A page of a tabbed panel where the VS layout has its tabbed panel.
        ATabbedPanel tabs(model, looks);
        tabs.setBounds(543, 234, 432, 206);
        auto* page = new EnvEditorTab(model, looks);
        tabs.addTab(page, 2);
        tabs.selectTab(2);
        EnvEditorTab& area = *page;
        // These two small editors share the big pages' parameters, so one preset load should move
        // the compact and the full views alike.
        EnvEditor compactFilter(model, looks, 144, 61, Layout::kFilter.rates, Layout::kFilter.levels, 166);
        EnvEditor compactAmp(model, looks, 144, 61, Layout::kAmp.rates, Layout::kAmp.levels, 168);
        compactFilter.setCompact(true);
        compactAmp.setCompact(true);
        compactFilter.setPosition(380, 250);
        compactAmp.setPosition(380, 330);
        APanel* root = replaceMainPanel(editor);
        root->add(&tabs);
        root->add(&compactFilter);
        root->add(&compactAmp);
        idle();

        auto* filterPage = dynamic_cast<FilterEnvTab*>(area.getTabs()->getCurrentTab());
        ASSERT_NE(filterPage, nullptr);
        // The last point's x is the sum of the four times plus the sustain stretch of 0.2: 0.08 +
        // 0.35 + 0.3 + 0.2 + 1.0 = 1.93.
        EXPECT_NEAR(filterPage->getEditor()->getPointX(4), 0.08f + 0.35f + 0.3f + 0.2f + 1.0f, 1e-4f);
        EXPECT_NEAR(filterPage->getEditor()->getPointY(1), 1.0f, 1e-4f);
        // Spans from the compact editors' left edge at 380 to the tabbed panel's right edge at 543
        // + 432 = 975, so one picture holds both kinds of view.
        const juce::Rectangle<int> shown(380, 27 + 234, 975 - 380, 206);
        writeTestPicture(editor.getFrame()->render().getClippedImage(shown), "env-filter-page");

        area.showAmpPage();
        idle();
        writeTestPicture(editor.getFrame()->render().getClippedImage(shown), "env-amp-page");
        auto* ampPage = dynamic_cast<VcaEnvTab*>(area.getTabs()->getCurrentTab());
        ASSERT_NE(ampPage, nullptr);
        // Changes the amplifier's last time through the plug-in instead of the page. The level
        // text then names point 4 with 0, since that point has no level parameter.
        plugin.setParameter(49, 0.25f);
        idle();
        EXPECT_EQ(ampPage->getLevelDisplay()->getText(), "Level 4 : 0");

        area.getGroup().getButtons()[2]->onMouseDown(1, 1, kLButton);
        idle();
        auto* mixerPage = dynamic_cast<MixerEnvTab*>(area.getTabs()->getCurrentTab());
        ASSERT_NE(mixerPage, nullptr);
        // No mix point has changed since this page was built, so the share is still blank. The
        // second preset below fills it without any mouse input.
        EXPECT_EQ(mixerPage->getShareDisplay(0)->getText(), "");
        writeTestPicture(editor.getFrame()->render().getClippedImage(shown), "env-mixer-page");

        // The second preset moves point 4; its shares show at once.
        plugin.selectPresetAt(0, 0, 1, true);
        idle();
        EXPECT_NEAR(mixerPage->getEditor()->getPointX(4), 0.75f, 1e-4f);
        EXPECT_EQ(mixerPage->getShareDisplay(0)->getText(), "12%");
        EXPECT_EQ(mixerPage->getShareDisplay(2)->getText(), "37%");
        writeTestPicture(editor.getFrame()->render().getClippedImage(shown), "env-mixer-page-loaded");

        // The tabs and compact editors live on this block's stack. They must leave the root before
        // the block ends, or it would keep pointers to destroyed views when the editor closes.
        root->remove(&compactAmp);
        root->remove(&compactFilter);
        root->remove(&tabs);
    }
    instance.host.dispatch(vst::effEditClose);
}
