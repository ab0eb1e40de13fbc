/*
 * Checks the about and effect windows outside the editor's main panel, each on a HeadlessFrame of
 * its own size. WindowRig joins a window to a fake model, whose journal shows what the window
 * writes, and to real looks, through which parameter echoes come in. Clicks, idles and clock steps
 * go in, and button states, scroll offsets and journal entries come out. The last test draws both
 * windows over the bridges of an open editor instead.
 */
#include "gui/editor/ACredits.h"
#include "gui/editor/EditorWindowsLayout.h"
#include "gui/editor/VanthorAboutWindow.h"
#include "gui/editor/VanthorFxEditWindow.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/framework/AButton.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CButtonState.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/FakeModel.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

// A window on a frame of its size over the instrument's looks and a fake model.
template <typename Window>
struct WindowRig
{
    // The cache gets its user before the window is made and loses it after the frame is gone, so
    // pictures stay loaded for as long as anything here can draw.
    WindowRig()
    {
        BitmapCache::addUser();
        window = new Window(&model, &looks);
        auto* root = new SolidPanel(kBlackCColor, window->getWidth(), window->getHeight(), &model, &looks);
        root->add(window);
        frame = std::make_unique<HeadlessFrame>(window->getWidth(), window->getHeight(), 0, &model, &looks);
        frame->setRoot(root);
    }
    ~WindowRig()
    {
        // Taken out of its panel before it is deleted, so the root is not left with a dead child
        // when the frame goes.
        window->getParentPanel()->remove(window);
        delete window;
        frame.reset();
        BitmapCache::removeUser();
    }

    // Declared ahead of the model, which is built with its address.
    VanthorGuiInterface looks;
    FakeModel model {&looks};
    std::unique_ptr<HeadlessFrame> frame;
    Window* window;
};

} // namespace

// After the rest the offset is -10 plus 15 pixels a second, rounded down: at 4000 ms, 2 seconds of
// scrolling give -10 + 30 = 20. One cycle is 865 pixels, so 721 becomes -144, just inside the 145
// pixel view from below.
TEST(AboutWindowTest, CreditsRestForTwoSecondsThenScrollFifteenPixelsASecondAndWrapAfterTheLastLine)
{
    FakeClock clock;
    WindowRig<VanthorAboutWindow> rig;
    ACredits* credits = rig.window->getCredits();
    EXPECT_EQ(rig.window->getWidth(), 739);
    EXPECT_EQ(rig.window->getHeight(), 183);
    EXPECT_EQ(credits->getHeight(), 145);
    rig.window->restartCredits();
    EXPECT_EQ(credits->getOffset(), -10) << "the first line stands 10 pixels below the top";

    struct Step
    {
        int64_t atMs;
        int offset;
    };
    const Step steps[] = {{1000, -10}, {2000, -10}, {3000, 5}, {4000, 20},
                          // Offset 721 is reached 48.734 s after the rest: the text enters again from below.
                          {2000 + 48733, 720}, {2000 + 48734, 721 - 865}, {2000 + 48734 + 1000, 736 - 865}};
    const int64_t start = clock.now();
    for (const Step& s : steps)
    {
        clock.set(start + s.atMs);
        rig.frame->idle();
        EXPECT_EQ(credits->getOffset(), s.offset) << s.atMs << " ms after opening";
    }
    // The first factor is 64 bits wide because 400 days are 34,560,000,000 ms, more than a 32-bit
    // int holds.
    clock.set(start + int64_t {400} * 24 * 3600 * 1000);
    credits->idle();
    EXPECT_GT(credits->getOffset(), -146) << "a far jump of the clock still lands inside the cycle";
    EXPECT_LE(credits->getOffset(), 720);
    clock.set(start - 5000);
    rig.window->restartCredits();
    // One second before the restart: the elapsed time is negative and must not move the text.
    clock.set(start - 6000);
    credits->idle();
    EXPECT_EQ(credits->getOffset(), -10) << "a clock that steps back keeps the rest";
}

TEST(AboutWindowTest, VersionAndBuildLinesAndTheCreditTable)
{
    BitmapCache::addUser();
    ACredits credits;
    EXPECT_EQ(credits.getVersionLine(), "2.5.3   64-bit ");
    // The day may start with a space, so a one-digit day padded to two places matches as well.
    EXPECT_TRUE(std::regex_match(credits.getBuildLine(),
                                 std::regex(R"([0-9.]+   \([A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} / [0-9]{2}:[0-9]{2}:[0-9]{2}\))")))
        << credits.getBuildLine();
    EXPECT_EQ(std::string(credits.lineText(0)), credits.getVersionLine());
    EXPECT_EQ(std::string(credits.lineText(1)), credits.getBuildLine());
    for (int i = 2; i < ACredits::kLines; ++i)
        EXPECT_LE(std::strlen(credits.lineText(i)), 34u) << i;
    BitmapCache::removeUser();
}

TEST(AboutWindowTest, ThePreferenceSwitchesWriteTheirParameters)
{
    WindowRig<VanthorAboutWindow> rig;
    // Paired by position with the rows below. The numbers do not rise steadily: the third switch
    // writes 222, not 219.
    const int parameters[] = {217, 218, 222, 219, 220};
    const int rows[] = {59, 82, 105, 128, 151};
    for (int i = 0; i < 5; ++i)
    {
        // Emptied for each switch, so a write left from the previous one cannot pass for this
        // one's.
        rig.model.journal.clear();
        rig.frame->click(231 + 10, rows[i] + 5, kLButton);
        ASSERT_FALSE(rig.model.callsOf("set").empty()) << parameters[i];
        EXPECT_EQ(rig.model.callsOf("set").back().index, parameters[i]);
    }
}

TEST(FxEditWindowTest, TheChorusTypeValueSelectsItsButtonAndPressingTheThirdStoresTwoThirds)
{
    WindowRig<VanthorFxEditWindow> rig;
    EXPECT_EQ(rig.window->getWidth(), 772);
    EXPECT_EQ(rig.window->getHeight(), 97);
    const auto& buttons = rig.window->getChorusTypes().getButtons();
    ASSERT_EQ(buttons.size(), 3u);
    // Comes in as an echo, so it may change the buttons but must write nothing back to the model.
    // The three values lie a third apart; 0.33 is just short of 1/3, and cutting 0.33 * 3 = 0.99
    // down to 0 would pick the first button.
    rig.looks.parameterChanged(131, 0.33f);
    EXPECT_EQ(buttons[0]->getState(), 0);
    EXPECT_EQ(buttons[1]->getState(), 1) << "0.33 selects the second button";
    EXPECT_EQ(buttons[2]->getState(), 0);
    EXPECT_TRUE(rig.model.journal.empty());

    const PageControl& third = EditorWindowsLayout::kChorusTypes[2];
    rig.frame->click(third.x + 3, third.y + 3, kLButton);
    ASSERT_EQ(rig.model.callsOf("set").size(), 1u);
    EXPECT_EQ(rig.model.callsOf("set")[0].index, 131);
    EXPECT_EQ(rig.model.callsOf("set")[0].value, 0.6666667f);
    EXPECT_EQ(buttons[2]->getState(), 1);
}

// Both windows over a real preset of the demo library, through the editor's own bridges, for
// review.
TEST(EditorWindowsTest, BothWindowsDrawAPresetOfTheLibrary)
{
    ScratchFolders folders;
    writeDemoLibrary(folders);
    FakeClock clock;
    HostedInstance instance;
    // Bank 0, sub-bank 2, preset 3 of the demo library: Factory, Leads, "Leads-4".
    instance.plugin().selectPresetAt(0, 2, 3, true);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    VanthorEditor& editor = editorOf(instance);
    // The bridges belong to the open editor, so both windows have to be deleted before it closes.
    InstrumentInterface* model = editor.getParameterBridge();
    GuiInterface* looks = editor.getGuiInterface();
    auto* about = new VanthorAboutWindow(model, looks);
    about->restartCredits();
    struct Shot
    {
        const char* name;
        APanel* window;
    };
    for (const Shot& shot : {Shot {"window-about", about}, Shot {"window-effects", new VanthorFxEditWindow(model, looks)}})
    {
        SCOPED_TRACE(shot.name);
        const int w = shot.window->getWidth();
        const int h = shot.window->getHeight();
        HeadlessFrame frame(w, h, 0, model, looks);
        auto* root = new SolidPanel(kBlackCColor, w, h, model, looks);
        root->add(shot.window);
        frame.setRoot(root);
        const juce::Image& image = frame.render();
        writeTestPicture(image, shot.name);
        // The root behind the window is black, so another colour here shows that the window drew
        // itself this far down.
        EXPECT_NE(pixelOf(image, w / 2, h - 20), kBlackCColor);
        // The window is taken out before its delete, as the frame and root outlive it until the
        // end of the round.
        root->remove(shot.window);
        delete shot.window;
    }
    instance.host.dispatch(vst::effEditClose);
}
