/*
 * Builds the panels of the instrument's layouts on the bridge and looks of an open editor and
 * checks their component lists, button behaviour and pictures against tables written out here. The
 * fixture hosts an instance, loads a preset, opens the editor and hands its bridge, looks and root
 * panel to the tests. The panels under test are extra ones beside the editor's own; where the
 * mouse is needed they join the editor's tree through Shown and are clicked in main-panel pixels.
 * Bridge and looks are shared with the editor, so a test undoes what it sets on them, and its
 * panels, being locals, are gone before TearDown closes the editor.
 */
#include "gui/editor/AboutListener.h"
#include "gui/editor/BridgeIndices.h"
#include "gui/editor/AMidiLearnPanel.h"
#include "gui/editor/AMidiLearnWindow.h"
#include "gui/editor/AudioMatrix.h"
#include "gui/editor/EffectTab.h"
#include "gui/editor/EnvEditorTab.h"
#include "gui/editor/KeybPanel.h"
#include "gui/editor/ModulationMatrix.h"
#include "gui/editor/PlayModeTab.h"
#include "gui/editor/VSPanel.h"
#include "gui/editor/Van5Panel.h"
#include "gui/editor/VanthorBar.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VanthorProgrammer.h"
#include "gui/framework/AButton.h"
#include "gui/framework/AChoice.h"
#include "gui/framework/AChoiceList.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/ATabbedPanel.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CButtonState.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/COptionMenu.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/TreeDump.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

using Lines = std::vector<std::string>;

// Where the main panel puts the sub-panels, in its own pixels.
constexpr int kVan5Y = 276;
// The VS panel is 233 high, so from 217 it ends at 450, where the keyboard starts; the Van5 panel
// ends there too, at 276 + 174.
constexpr int kVsY = 217;
// The keyboard panel's 210 rows fill the rest of the 660 high background.
constexpr int kKeyboardY = 450;

// Writing the library in the constructor makes it complete before any member declared after this
// one is built, which the fixture relies on for its hosted instance.
struct DemoFolders : ScratchFolders
{
    DemoFolders() { writeDemoLibrary(*this); }
};

// Counts the requests to open the about window; requests to close it are ignored.
struct AboutLog : AboutListener
{
    void openAboutWindow() override { ++opens; }
    void closeAboutWindow() override {}
    int opens = 0;
};

// The main panel's stand-in for the pictures: a mode's background under the panels put on it.
class ModeBackgroundPanel : public APanel
{
public:
    ModeBackgroundPanel(int id, VanthorInterface* model, VanthorGuiInterface* looks)
        : APanel(model, looks), background(BitmapCache::getBitmap(id))
    {
        // The full main-panel area: 660 is the keyboard's top at 450 plus its 210 rows, so no
        // panel placed on it reaches past the picture.
        setBounds(0, 0, 1010, 660);
    }

    void drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha) override
    {
        background->drawAlphaBlend(context, rect, {offset.h + x, offset.v + y}, (unsigned char)alpha);
    }

private:
    // Fetched from the cache in the constructor and not deleted by this panel.
    CBitmap* background;
};

// Some pixel of the area is light: a label's text shows there.
bool lightIn(const juce::Image& image, int left, int top, int w, int h)
{
    // Goes row by row and stops at the first pixel brighter than 0.6. The right and bottom edges
    // are excluded, so an area of zero width or height holds no light.
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x)
            if (image.getPixelAt(x, y).getPerceivedBrightness() > 0.6f)
                return true;
    return false;
}

// The mode panels on the bridges of an open editor of a real instance, with preset 4 of
// sub-bank 2 of the factory bank loaded.
class ModePanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The indices count from zero: bank 0, sub-bank 1 and preset 3 are what the tests call
        // sub-bank 2 and preset 4.
        instance.plugin().selectPresetAt(0, 1, 3, true);
        // Must come before the three lines below, which ask the open editor for its parts. A fatal
        // failure here makes GoogleTest skip the test body, though TearDown still runs.
        ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
        // The three pointers are taken from the open editor and serve until TearDown closes it.
        bridge = editorOf(instance).getParameterBridge();
        looks = editorOf(instance).getGuiInterface();
        root = editorOf(instance).getAFrame()->getRoot();
    }

    void TearDown() override { instance.host.dispatch(vst::effEditClose); }

    // Holds a panel in the editor's tree, where the mouse and the popups reach it, until the end
    // of the scope (declared after the panel, it goes first).
    struct Shown
    {
        // Only adds the panel to the tree; it stays a local of the test, which keeps ownership.
        Shown(APanel* root, APanel& panel) : root(root), panel(panel) { root->add(&panel); }
        // Runs before the panel's own destructor, given the order of declaration above. Otherwise
        // the root would be left with a pointer to a destroyed panel.
        ~Shown() { root->remove(&panel); }
        APanel* root;
        APanel& panel;
    };

    // A click at a point in main-panel pixels on a panel shown in the tree.
    void clickAt(APanel& panel, int x, int y, long buttons = kLButton)
    {
        // The panel expects its own coordinates, so its position is taken off first: 330, 410 on
        // the Van5 panel at 0, 276 becomes 330, 134. The calls go straight to the panel, and press
        // and release fall on the same point.
        panel.onMouseDown(x - panel.getX(), y - panel.getY(), buttons);
        panel.onMouseUp(x - panel.getX(), y - panel.getY(), buttons);
    }

    static std::vector<int> tagsOf(const std::vector<AButton*>& buttons)
    {
        std::vector<int> tags;
        for (AButton* button : buttons)
            tags.push_back(button->getTag());
        return tags;
    }

    // Reads the texts from the choice's popup menu, not from its list, so a menu that was not
    // rebuilt after a change shows up here.
    static Lines menuOf(const AChoice& choice)
    {
        Lines entries;
        for (long i = 0; i < choice.getMenu()->getNbEntries(); ++i)
            entries.push_back(choice.getMenu()->getEntryText(i));
        return entries;
    }

    // The order of these members matters: the library is on disk and the clock exists before the
    // instance is built, and both outlive it because destruction runs in reverse.
    DemoFolders folders;
    FakeClock clock;
    HostedInstance instance;
    // These three stay null until SetUp has opened the editor.
    VanthorInterface* bridge = nullptr;
    VanthorGuiInterface* looks = nullptr;
    APanel* root = nullptr;
};

} // namespace

// Each layout against its table, written out here as (class, parameters, rectangle in main-panel
// pixels, look). Sizes come from the looks: knob looks 0..5 are 28x27, 25x27, 27x28, 27x27,
// 29x26 and 25x27; switch looks 0 and 1 17x23, 3 19x36, 4 24x9; button looks 0..2 17x23, 3..7
// 68x16; display style 0 48x11; the program selector 31x23.
TEST_F(ModePanelsTest, TheVan5PanelHoldsTheClassicLayout)
{
    Van5Panel panel(bridge, looks, 0, kVan5Y);
    // 276 + 174 = 450, so the panel fills the space down to the keyboard without overlapping it.
    EXPECT_EQ((std::vector<int> {panel.getX(), panel.getY(), panel.getWidth(), panel.getHeight()}),
              (std::vector<int> {0, 276, 1010, 174}));
    // Whole vectors are compared, so the order of the components counts as much as their places. A
    // dash stands where a component has no parameter or no look to name.
    const Lines expected = {
        "AKnob 55 41,296,28,27 knob 0",
        "AKnob 56 89,296,28,27 knob 0",
        "ASwitch 127 136,297,17,23 switch 0",
        "ASwitch 128 164,297,17,23 switch 0",
        "ASwitch 129 192,297,17,23 switch 0",
        "ASwitch 116 55,352,17,23 switch 0",
        "AKnob 51 90,350,28,27 knob 0",
        "ASwitch 117 137,352,17,23 switch 0",
        "ASwitch 119 165,352,17,23 switch 0",
        "ASwitch 118 193,352,17,23 switch 0",
        "AKnob 54 44,403,28,27 knob 0",
        "ASwitch 122 82,405,17,23 switch 0",
        "ASwitch 123 110,405,17,23 switch 0",
        "ASwitch 124 138,405,17,23 switch 0",
        "ASwitch 125 166,405,17,23 switch 0",
        "ASwitch 126 194,405,17,23 switch 0",
        "AKnob 1 233,296,25,27 knob 1",
        "ASwitch 109 277,297,17,23 switch 0",
        "ASwitch 108 305,297,17,23 switch 0",
        "AKnob 0 344,296,25,27 knob 1",
        "ASwitch 110 388,297,17,23 switch 0",
        "AKnob 4 233,350,25,27 knob 1",
        "AKnob 3 282,350,25,27 knob 1",
        "ASwitch 112 327,352,17,23 switch 0",
        "ASwitch 113 355,352,17,23 switch 0",
        "ASwitch 111 383,352,17,23 switch 0",
        "AKnob 2 421,350,25,27 knob 1",
        "ASwitch 114 464,352,17,23 switch 0",
        "ASwitch 115 492,352,17,23 switch 0",
        "AKnob 144 234,403,25,27 knob 1",
        "AKnob 102 282,403,25,27 knob 1",
        "AButton - 328,405,17,23 button 1",
        "ASwitch 139 347,398,19,36 switch 3",
        "AKnob 60 431,296,25,27 knob 1",
        "AKnob 61 479,296,25,27 knob 1",
        "AKnob 62 527,296,25,27 knob 1",
        "AKnob 17 592,296,25,27 knob 1",
        "AKnob 19 639,296,25,27 knob 1",
        "AKnob 20 687,296,25,27 knob 1",
        "AKnob 21 734,296,25,27 knob 1",
        "AKnob 24 592,349,25,27 knob 1",
        "AKnob 25 639,349,25,27 knob 1",
        "AKnob 26 687,349,25,27 knob 1",
        "AKnob 27 734,349,25,27 knob 1",
        "AKnob 107 799,296,27,27 knob 3",
        "ASwitch 142 852,297,17,23 switch 1",
        "ASwitch 141 899,297,17,23 switch 1",
        "AKnob 136 945,296,27,27 knob 3",
        "AKnob 28 799,350,27,28 knob 2",
        "AKnob 29 847,350,27,28 knob 2",
        "AKnob 30 895,350,27,28 knob 2",
        "AKnob 31 943,350,27,28 knob 2",
        "ASwitch 138 801,405,17,23 switch 0",
        "AKnob 106 845,403,27,27 knob 3",
        "ASwitch 137 897,405,17,23 switch 1",
        "ASwitch 140 945,405,17,23 switch 1",
        "VanthorProgrammer - 517,404,31,23 -",
        "AButton - 483,405,17,23 button 0",
        "AButton - 563,405,17,23 button 2",
        "AButton - 591,405,17,23 button 2",
        "AButton - 618,405,17,23 button 2",
        "AButton - 646,405,17,23 button 2",
        "AButton - 673,405,17,23 button 2",
        "AButton - 701,405,17,23 button 2",
        "AButton - 728,405,17,23 button 2",
        "AButton - 756,405,17,23 button 2",
    };
    EXPECT_EQ(dumpTree(panel, *looks), expected);
    // The dump gives buttons no number, so it cannot tell which of the eight at 563 to 756 is
    // which. The tags pin that down: they run from 1, while preset indices run from 0.
    EXPECT_EQ(tagsOf(panel.getProgramButtons()), (std::vector<int> {1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ModePanelsTest, TheVsPanelHoldsTheVectorLayout)
{
    VSPanel panel(bridge, looks, 0, kVsY, false);
    EXPECT_EQ((std::vector<int> {panel.getX(), panel.getY(), panel.getWidth(), panel.getHeight()}),
              (std::vector<int> {0, 217, 1010, 233}));
    // The tabbed panel is a single line here; the controls on its pages do not appear. The looks
    // of the four buttons after it are 3 plus their page number: 3, 5, 6 and 7 stand for pages 0,
    // 2, 3 and 4, with look 4 left out because this layout has no button for page 1.
    const Lines expected = {
        "ADisplayValueTable 5 79,220,48,11 style 0",
        "AKnob 7 38,238,28,27 knob 0",
        "AKnob 6 86,238,28,27 knob 0",
        "ADisplayValueTable 8 80,277,48,11 style 0",
        "AKnob 10 39,296,28,27 knob 0",
        "AKnob 9 87,296,28,27 knob 0",
        "ADisplayValueTable 11 81,334,48,11 style 0",
        "AKnob 13 39,352,28,27 knob 0",
        "AKnob 12 87,352,28,27 knob 0",
        "ADisplayValueTable 14 83,390,48,11 style 0",
        "AKnob 16 40,408,28,27 knob 0",
        "AKnob 15 88,408,28,27 knob 0",
        "VanthorJoy 57/58 125,219,109,116 -",
        "AKnob 180 143,352,28,27 knob 0",
        "AKnob 181 191,352,28,27 knob 0",
        "AKnob 182 143,408,28,27 knob 0",
        "AKnob 183 191,408,28,27 knob 0",
        "ASwitch 185 208,335,24,9 switch 4",
        "AChoice 190 328,220,54,10 list 7",
        "AKnob 59 247,237,25,27 knob 1",
        "AKnob 22 295,237,25,27 knob 1",
        "AKnob 23 343,237,25,27 knob 1",
        "AChoice 210 511,220,22,10 list 8",
        "AKnob 63 400,237,25,27 knob 1",
        "AKnob 209 448,237,25,27 knob 1",
        "AKnob 52 250,407,25,27 knob 1",
        "ASwitch 120 302,408,17,23 switch 0",
        "AChoice 188 336,390,48,10 list 6",
        "AKnob 53 401,407,25,27 knob 1",
        "ASwitch 121 453,408,17,23 switch 0",
        "AChoice 189 487,390,48,10 list 6",
        "EnvEditor 32/33/34/35/36/37/38/39/40/166 237,291,144,61 -",
        "AButton - 302,352,17,23 button 1",
        "EnvEditor 42/43/44/45/46/47/48/49/168 389,291,144,61 -",
        "AButton - 453,352,17,23 button 1",
        "ATabbedPanel - 543,234,432,206 -",
        "AButton - 546,236,68,16 button 3",
        "AButton - 616,236,68,16 button 5",
        "AButton - 686,236,68,16 button 6",
        "AButton - 756,236,68,16 button 7",
    };
    EXPECT_EQ(dumpTree(panel, *looks), expected);
}

TEST_F(ModePanelsTest, TheHybridPanelHoldsTheVectorLayoutOfTheUpperHalf)
{
    // With the last argument true the panel is 276 high from the top, so it ends exactly where the
    // Van5 panel begins and both fit above the keyboard.
    VSPanel panel(bridge, looks, 0, 0, true);
    EXPECT_EQ((std::vector<int> {panel.getX(), panel.getY(), panel.getWidth(), panel.getHeight()}),
              (std::vector<int> {0, 0, 1010, 276}));
    // The same parameters in the same order as in the VS layout, with knob looks 4 and 5 in place
    // of 0 and 1. The tabbed panel is 434 x 208 against 432 x 206 there, and the button looks 3 to
    // 6 stand for pages 0 to 3.
    const Lines expected = {
        "ADisplayValueTable 5 81,30,48,11 style 0",
        "AKnob 7 38,45,29,26 knob 4",
        "AKnob 6 87,45,29,26 knob 4",
        "ADisplayValueTable 8 81,88,48,11 style 0",
        "AKnob 10 38,102,29,26 knob 4",
        "AKnob 9 87,102,29,26 knob 4",
        "ADisplayValueTable 11 81,145,48,11 style 0",
        "AKnob 13 37,161,29,26 knob 4",
        "AKnob 12 86,161,29,26 knob 4",
        "ADisplayValueTable 14 80,202,48,11 style 0",
        "AKnob 16 37,218,29,26 knob 4",
        "AKnob 15 86,218,29,26 knob 4",
        "VanthorJoy 57/58 126,30,109,116 -",
        "AKnob 180 143,161,29,26 knob 4",
        "AKnob 181 191,161,29,26 knob 4",
        "AKnob 182 143,218,29,26 knob 4",
        "AKnob 183 191,218,29,26 knob 4",
        "ASwitch 185 207,146,24,9 switch 4",
        "AChoice 190 329,31,54,10 list 7",
        "AKnob 59 248,47,25,27 knob 5",
        "AKnob 22 296,47,25,27 knob 5",
        "AKnob 23 345,47,25,27 knob 5",
        "AChoice 210 511,31,22,10 list 8",
        "AKnob 63 401,47,25,27 knob 5",
        "AKnob 209 451,47,25,27 knob 5",
        "AKnob 52 249,219,25,27 knob 5",
        "ASwitch 120 301,221,17,23 switch 0",
        "AChoice 188 335,202,48,10 list 6",
        "AKnob 53 401,219,25,27 knob 5",
        "ASwitch 121 453,221,17,23 switch 0",
        "AChoice 189 486,202,48,10 list 6",
        "EnvEditor 32/33/34/35/36/37/38/39/40/166 238,101,144,61 -",
        "AButton - 301,163,17,23 button 1",
        "EnvEditor 42/43/44/45/46/47/48/49/168 389,101,144,61 -",
        "AButton - 453,163,17,23 button 1",
        "ATabbedPanel - 544,46,434,208 -",
        "AButton - 547,48,68,16 button 3",
        "AButton - 617,48,68,16 button 4",
        "AButton - 687,48,68,16 button 5",
        "AButton - 757,48,68,16 button 6",
    };
    EXPECT_EQ(dumpTree(panel, *looks), expected);
}

TEST_F(ModePanelsTest, TheKeyboardPanelHoldsTheKeysWheelsAndPlates)
{
    KeybPanel panel(bridge, looks, 0, kKeyboardY);
    EXPECT_EQ((std::vector<int> {panel.getX(), panel.getY(), panel.getWidth(), panel.getHeight()}),
              (std::vector<int> {0, 450, 1010, 210}));
    // The two buttons at the end are the plates clicked below. The first covers x 98 to 185 and y
    // 463 to 498, the second x 807 to 929 and y 467 to 494.
    const Lines expected = {
        "VanKeyboard - 104,513,869,133 -",
        "AKnob 103 50,536,11,81 knob 7",
        "AKnob 104 76,536,11,81 knob 6",
        "AButton - 98,463,88,36 button 13",
        "AButton - 807,467,123,28 button 13",
    };
    EXPECT_EQ(dumpTree(panel, *looks), expected);

    AboutLog about;
    looks->setAboutListener(&about);
    const Shown shown(root, panel);
    clickAt(panel, 100, 470);
    // The last pixel inside the second plate: 807 + 123 - 1 and 467 + 28 - 1.
    clickAt(panel, 929, 494);
    // One column left of the first plate, which starts at 98, so the count has to stay at two.
    clickAt(panel, 97, 470);
    EXPECT_EQ(about.opens, 2) << "each plate opens the about window, nothing beside them";
    // The looks outlive this test's local listener, so the pointer is cleared before the listener
    // goes out of scope.
    looks->setAboutListener(nullptr);
}

TEST_F(ModePanelsTest, ThePortamentoModeButtonStepsThroughTheThreeModesOrLearns)
{
    Van5Panel panel(bridge, looks, 0, kVan5Y);
    const Shown shown(root, panel);
    constexpr int kMode = 139;
    // The three modes are stored as the middles of three equal parts of 0..1, that is 1/6, 3/6 and
    // 5/6. Starting at the first, three presses must visit the second and the third and then wrap
    // round to the first.
    bridge->setParameter(kMode, 1.0f / 6.0f);
    std::vector<float> seen;
    for (int press = 0; press < 3; ++press)
    {
        // The mode button covers 328 to 344 across and 405 to 427 down, so this point lies inside
        // it.
        clickAt(panel, 330, 410);
        seen.push_back(bridge->getParameter(kMode));
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[0], 0.5f, 1e-6f);
    EXPECT_NEAR(seen[1], 5.0f / 6.0f, 1e-6f);
    EXPECT_NEAR(seen[2], 1.0f / 6.0f, 1e-6f);

    // Learning starts on parameter 17, not on the mode, so the window naming 139 afterwards shows
    // that the press itself chose the parameter. The loop above left the mode at 1/6, the value
    // that has to survive.
    bridge->startLearning(17);
    clickAt(panel, 330, 410);
    EXPECT_NEAR(bridge->getParameter(kMode), 1.0f / 6.0f, 1e-6f) << "while learning the press changes nothing";
    // Fatal because the next line goes through the pointer.
    ASSERT_NE(bridge->getMidiLearnWindow(), nullptr);
    EXPECT_EQ(bridge->getMidiLearnWindow()->getPanel()->getParameter(), kMode);
    // The bridge is shared with the open editor, so both the window and the learn state are ended
    // here and not left for TearDown.
    bridge->closeMidiLearnWindow();
    bridge->stopLearning();
}

TEST_F(ModePanelsTest, ProgramButtonsLoadOnlyWhileProgramsAreEnabledAndLightForTheFirstFortyPresets)
{
    Van5Panel panel(bridge, looks, 0, kVan5Y);
    const Shown shown(root, panel);
    VanthorV& plugin = instance.plugin();
    // Lists the variants in button order, where 0 is the lit look and 1 the unlit one. Preset
    // index 3 therefore shows as a 0 in fourth place. The vector inside hides the outer guard of
    // the same name, which has to stay alive for the clicks below.
    const auto variants = [&] {
        std::vector<int> shown;
        for (AButton* button : panel.getProgramButtons())
            shown.push_back(button->getVariant());
        return shown;
    };
    EXPECT_EQ(variants(), (std::vector<int> {1, 1, 1, 0, 1, 1, 1, 1})) << "the loaded preset 4 lights button 4";

    // The three points hit button 4 (from x 646), button 7 (from x 728) and the bank button (from
    // x 483). While the programmer is disabled, sub-bank index 1 and preset index 3 must come
    // through all of them unchanged.
    panel.setProgrammerEnabled(false);
    clickAt(panel, 650, 410);
    clickAt(panel, 730, 410);
    clickAt(panel, 485, 410);
    EXPECT_EQ(plugin.getCurrentSubBankIndex(), 1);
    EXPECT_EQ(plugin.getCurrentPresetIndex(), 3);

    panel.setProgrammerEnabled(true);
    // The same point as before now loads: button 7 stands for preset index 6 and leaves the
    // sub-bank alone.
    clickAt(panel, 730, 410);
    EXPECT_EQ(plugin.getCurrentSubBankIndex(), 1);
    EXPECT_EQ(plugin.getCurrentPresetIndex(), 6);
    clickAt(panel, 485, 410);
    EXPECT_EQ(plugin.getCurrentSubBankIndex(), 2) << "the bank button moves to the next sub-bank";
    // The seventh button is still the lit one, so moving to the next sub-bank keeps the place
    // within it.
    EXPECT_EQ(variants(), (std::vector<int> {1, 1, 1, 1, 1, 1, 0, 1}));

    struct Case
    {
        const char* label;
        int bank;
        int subBank;
        int preset;
        int lit; // -1: none
    };
    // A button lights only for bank 0, sub-banks 0 to 4 and presets 0 to 7, which makes 5 x 8 = 40
    // presets. The first two cases lie inside, the second on the upper edge. The other three each
    // leave a different one of the ranges, and then all eight buttons stay unlit.
    const Case cases[] = {
        {"sub-bank 1, preset 3", 0, 1, 3, 3},
        {"last sub-bank of the forty", 0, 4, 7, 7},
        {"sub-bank 5", 0, 5, 0, -1},
        {"another bank", 1, 0, 3, -1},
        {"preset 8 of a sub-bank", 0, 0, 8, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        panel.setProgramDisplay(c.bank, c.subBank, c.preset);
        // Begins with all eight unlit; at most one place is then set to the lit variant.
        std::vector<int> expected(8, 1);
        if (c.lit >= 0)
            expected[(size_t)c.lit] = 0;
        EXPECT_EQ(variants(), expected);
    }
}

TEST_F(ModePanelsTest, TabButtonsAndPagesDifferBetweenTheVsAndHybridLayouts)
{
    VSPanel vs(bridge, looks, 0, kVsY, false);
    VSPanel hybrid(bridge, looks, 0, 0, true);
    // A button's tag is the number of the page it opens, not its place in the row. In the VS
    // layout the two differ from the second button on, which matters for the indices used below.
    EXPECT_EQ(tagsOf(vs.getTabButtons().getButtons()), (std::vector<int> {0, 2, 3, 4})) << "no button for routing";
    EXPECT_EQ(tagsOf(hybrid.getTabButtons().getButtons()), (std::vector<int> {0, 1, 2, 3}));
    EXPECT_NE(dynamic_cast<ModulationMatrix*>(vs.getTabs()->getCurrentTab()), nullptr) << "page 0 shows first";
    EXPECT_EQ(vs.getTabButtons().getButtons()[0]->getState(), 1);

    vs.getTabs()->selectTab(1);
    EXPECT_NE(dynamic_cast<AudioMatrix*>(vs.getTabs()->getCurrentTab()), nullptr) << "the VS layout still has the page";
    // This layout has no page numbered 4, so the call leaves the modulation page showing instead
    // of emptying the panel.
    hybrid.getTabs()->selectTab(4);
    EXPECT_NE(dynamic_cast<ModulationMatrix*>(hybrid.getTabs()->getCurrentTab()), nullptr)
        << "the Hybrid layout has no play-mode page";

    // The tab buttons switch pages; the envelope buttons open the envelope page at their envelope.
    const Shown shown(root, vs);
    // Hits the fourth tab button, which starts at 756, 236 and carries tag 4.
    clickAt(vs, 760, 240);
    EXPECT_NE(dynamic_cast<PlayModeTab*>(vs.getTabs()->getCurrentTab()), nullptr);
    // Hits the button below the second envelope, at 453, 352. Two things must follow: the envelope
    // page comes up, and within it the amp envelope's button is the selected one.
    clickAt(vs, 455, 360);
    EXPECT_EQ(vs.getTabs()->getCurrentTab(), vs.getEnvelopeTab());
    EXPECT_EQ(vs.getEnvelopeTab()->getGroup().getButtons()[EnvEditorTab::kAmpPage]->getState(), 1);
    EXPECT_EQ(vs.getTabButtons().getButtons()[1]->getState(), 1) << "the envelope page's button is lit";
    // Switching from code has to move the light as a click does: place 2 in the row carries tag 3,
    // the effect page, and place 1 goes out.
    vs.showEffectTab();
    EXPECT_NE(dynamic_cast<EffectTab*>(vs.getTabs()->getCurrentTab()), nullptr);
    EXPECT_EQ(vs.getTabButtons().getButtons()[2]->getState(), 1);
    EXPECT_EQ(vs.getTabButtons().getButtons()[1]->getState(), 0);
}

TEST_F(ModePanelsTest, TheVoiceChoiceFollowsTheVoiceCountFromCreation)
{
    // The value is the number of voices less one, so 3 gives entries 1 to 4 after "All".
    instance.plugin().setParameter(192, 3.0f); // four voices
    // The editor's main panel holds two VS panels of its own.
    const int before = looks->countReceptors(211);
    // Held by pointer so that it can be destroyed in the middle of the test. Its menu is checked
    // before any change is announced, so the voice count must have been read during construction.
    auto first = std::make_unique<VSPanel>(bridge, looks, 0, kVsY, false);
    EXPECT_EQ(menuOf(*first->getVoiceChoice()), (Lines {"All", "1", "2", "3", "4"}));

    VSPanel second(bridge, looks, 0, 0, true);
    // Counted against the number taken before, so the check does not depend on what the editor's
    // own panels have registered. Each new panel adds one.
    EXPECT_EQ(looks->countReceptors(211), before + 2);
    bridge->setParameter(192, 1.0f);
    // The change is announced to the looks by hand, and both panels must rebuild their menus from
    // it: value 1 means two voices.
    looks->parameterChanged(192, 1.0f);
    EXPECT_EQ(menuOf(*first->getVoiceChoice()), (Lines {"All", "1", "2"}));
    EXPECT_EQ(menuOf(*second.getVoiceChoice()), (Lines {"All", "1", "2"}));

    // Destroying the panel must also take its receptor out of the looks; otherwise the next
    // announcement would be sent to a panel that no longer exists.
    first.reset();
    EXPECT_EQ(looks->countReceptors(211), before + 1);
    // Only the announcement is made here, without setting the parameter, so the remaining menu has
    // to follow the value passed with it: 0 means one voice.
    looks->parameterChanged(192, 0.0f);
    EXPECT_EQ(menuOf(*second.getVoiceChoice()), (Lines {"All", "1"}));
}

// Each layout over its background as the main panel shows it, written under the build tree for
// review: the labels under the controls stay visible, so no control covers its own label.
TEST_F(ModePanelsTest, EachLayoutSitsOnItsBackground)
{
    struct Case
    {
        const char* name;
        int background;
        bool van5;
        int vsY; // -1: no VS panel
        bool hybrid;
        // Labels of the background: under the Van5 cutoff knob, under the VS cutoff knob.
        std::vector<std::vector<int>> labels;
    };
    // Each label area begins one free row below its knob. In the VS case the knob at 295, 237 is
    // 27 high and ends before row 264, and its label starts at 265. A control drawn a little too
    // low or too tall would cover the light text and fail the check. The hybrid case is the only
    // one that shows a VS panel and the Van5 panel together.
    const Case cases[] = {
        {"mode-van5", 1001, true, -1, false, {{592, 324, 25, 9}, {945, 324, 27, 9}}},
        {"mode-vs", 1002, false, kVsY, false, {{295, 265, 25, 9}, {143, 380, 28, 9}}},
        {"mode-hybrid", 1000, true, 0, true, {{296, 75, 25, 9}, {592, 324, 25, 9}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeadlessFrame window(1010, 660, 0, bridge, looks);
        auto* background = new ModeBackgroundPanel(c.background, bridge, looks);
        window.setRoot(background);
        // Declared after the window, as are the Van5 panel and the keyboard, so all three are
        // destroyed before it at the end of the round.
        std::unique_ptr<VSPanel> vs;
        if (c.vsY >= 0)
        {
            vs = std::make_unique<VSPanel>(bridge, looks, 0, c.vsY, c.hybrid);
            background->add(vs.get());
        }
        std::unique_ptr<Van5Panel> van5;
        if (c.van5)
        {
            van5 = std::make_unique<Van5Panel>(bridge, looks, 0, kVan5Y);
            background->add(van5.get());
        }
        // Part of all three layouts, so it is built without a condition.
        KeybPanel keyboard(bridge, looks, 0, kKeyboardY);
        background->add(&keyboard);
        const juce::Image shown = window.render().createCopy();
        // Written before the labels are checked, so a failing layout still leaves its picture to
        // look at.
        writeTestPicture(shown, c.name);
        for (const auto& label : c.labels)
            EXPECT_TRUE(lightIn(shown, label[0], label[1], label[2], label[3])) << label[0] << ", " << label[1];
        // The panels belong to this round of the loop and the background does not own them. They
        // are taken out of the tree before their destructors run, so no pointer to them is left
        // behind.
        background->removeAll();
    }
}

namespace
{

// Every choice in a panel tree, the pages of its tabbed panels included, whichever shows.
void collectChoices(AComponent* component, std::set<AChoice*>& found)
{
    if (auto* choice = dynamic_cast<AChoice*>(component))
        found.insert(choice);
    auto* tabs = dynamic_cast<ATabbedPanel*>(component);
    // A tabbed panel is walked page by page through its current tab, because the other pages can
    // only be reached by selecting them. Recursion then covers tabbed panels that sit on a page
    // themselves. The walk leaves a different page showing than it found.
    if (tabs != nullptr)
    {
        // An upper bound, not the real number of pages. An id without a page leaves the current
        // page showing, which is then walked again; the set keeps its choices from being counted
        // twice.
        constexpr int kMostPages = 8;
        for (int id = 0; id < kMostPages; ++id)
        {
            tabs->selectTab(id);
            if (APanel* page = tabs->getCurrentTab())
                collectChoices(page, found);
        }
    }
    else if (auto* panel = dynamic_cast<APanel*>(component))
        for (AComponent* child : panel->getChildren())
            collectChoices(child, found);
}

} // namespace

// Every entry of every choice the editor shows fits the box its choice draws it in, at the
// choice's own font: the choices of both vector layouts and of all their pages, the learn
// window's lists and the toolbar's value menus. A text wider than its box loses its last letters.
TEST_F(ModePanelsTest, EveryEntryOfEveryChoiceFitsItsBox)
{
    VSPanel vs(bridge, looks, 0, kVsY, false);
    VSPanel hybrid(bridge, looks, 0, 0, true);
    AMidiLearnPanel learn(bridge, 22, 223, 224);
    std::set<AChoice*> choices;
    // The casts give the braced list a single element type; three different pointer types could
    // not be deduced.
    for (APanel* panel : {static_cast<APanel*>(&vs), static_cast<APanel*>(&hybrid), static_cast<APanel*>(&learn)})
        collectChoices(panel, choices);
    // 2 x (4 + 4 + 2 x 3) + 3 = 31. Checking the number first keeps the loop below from passing
    // merely because the walk missed some choices.
    ASSERT_EQ(choices.size(), 31u) << "in each vector layout 4 of its own, 4 routing sources and 2 on each of the 3 "
                                      "envelope pages; the learn window's 3";

    // Nothing is drawn on this image; it only gives the context something to stand on while text
    // is measured, so its size does not matter.
    juce::Image scratch(juce::Image::ARGB, 8, 8, true);
    CDrawContext context(scratch);
    for (AChoice* choice : choices)
    {
        const AChoiceList& list = *choice->getList();
        // Set anew for each choice because one context serves them all. A list that names no font
        // is measured in the small normal one.
        context.setFont(list.font != nullptr ? list.font : kNormalFontSmall, list.fontSize, list.fontStyle);
        // The text goes into the choice's rectangle less its last column and row.
        for (int i = 0; i < list.count(); ++i)
            EXPECT_LE(context.getStringWidth(list.textAt(i)), choice->getWidth() - 1)
                << '"' << list.textAt(i) << "\" at " << choice->getX() << ", " << choice->getY() << " size "
                << choice->getWidth() << " x " << choice->getHeight();
    }
    // The toolbar's menus are option menus, not choices, so the walk above does not find them.
    // They are measured in their own font against their full width, with no column taken off.
    for (const int tag : {vanthorindex::kMidiChannel, vanthorindex::kVoiceCountChoice, vanthorindex::kPlayMode})
    {
        auto* menu = dynamic_cast<COptionMenu*>(editorOf(instance).getToolbar()->getControl(tag));
        // The cast gives null both for a missing control and for one of another class; either must
        // stop the test before the menu is used.
        ASSERT_NE(menu, nullptr);
        context.setFont(menu->getFont());
        for (long i = 0; i < menu->getNbEntries(); ++i)
            EXPECT_LE(context.getStringWidth(menu->getEntryText(i)), menu->getViewSize().width())
                << '"' << menu->getEntryText(i) << "\" in the toolbar menu " << tag;
    }
}
