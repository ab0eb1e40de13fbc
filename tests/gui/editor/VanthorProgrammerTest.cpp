/*
 * Exercises the two-digit program selector on its own, then inside an open editor. Data runs both
 * ways: pressing a program or bank reports a number to listeners, while a preset report only
 * changes the digits and the remembered bank and program. The early tests read the digits as
 * integers through digitsOf, and the drawing tests render a frame and count red pixels. The last
 * test joins both directions through the editor's bridges, where the selector has to leave the
 * panel before it is destroyed.
 */
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VanthorProgramListener.h"
#include "gui/editor/VanthorProgrammer.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/APanel.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

// Keeps each reported number in order of arrival, so a test can check the sequence, and an empty
// list proves that nothing was reported.
struct ProgramLog : VanthorProgramListener
{
    void programChanged(int n) override { numbers.push_back(n); }
    std::vector<int> numbers;
};

// The defaulted comparison lets EXPECT_EQ check both digits in one step.
struct Digits
{
    int left;
    int right;
    bool operator==(const Digits&) const = default;
};

// Takes the display base type, so it serves a plain VanthorLCD as well as a VanthorProgrammer.
Digits digitsOf(const VanthorLCD& lcd)
{
    return {lcd.getLeftDigit(), lcd.getRightDigit()};
}

// The lit share of one digit's picture: red segments against the dark window.
int redPixels(const juce::Image& image, int left, int top, int w, int h)
{
    int count = 0;
    for (int y = top; y < top + h; ++y)
        for (int x = left; x < left + w; ++x)
        {
            const juce::Colour c = image.getPixelAt(x, y);
            // The conditional applies to the whole && test, so a pixel adds 1 only when both
            // limits hold. The green limit keeps white and other bright colours out of the count.
            count += c.getRed() > 150 && c.getGreen() < 110 ? 1 : 0;
        }
    return count;
}

} // namespace

// The digits count from one but the reported number counts from zero, as bank x 10 + program:
// digits 1 and 3 give 0 x 10 + 2 = 2.
TEST(VanthorProgrammerTest, BankAndProgramButtonsTellTheListenersTheProgramNumber)
{
    VanthorProgrammer programmer(nullptr);
    EXPECT_EQ(programmer.getWidth(), 31);
    EXPECT_EQ(programmer.getHeight(), 23);
    // The parentheses around the braced value are needed, because the macro would otherwise split
    // it at its comma.
    EXPECT_EQ(digitsOf(programmer), (Digits {1, 1}));
    ProgramLog log;
    programmer.addListener(&log);

    programmer.selectProgram(3);
    for (int press = 0; press < 5; ++press)
        programmer.nextBank();
    // The first 2 comes from selectProgram(3). Each bank press then adds 10 up to 42, and the
    // fifth wraps to 2 with the program unchanged.
    EXPECT_EQ(log.numbers, (std::vector<int> {2, 12, 22, 32, 42, 2})) << "five bank presses come back to bank 1";
    EXPECT_EQ(digitsOf(programmer), (Digits {1, 3}));

    log.numbers.clear();
    // Programs are held to 1 to 8, so 9 selects 8 and 0 selects 1. The listener gets the limited
    // values, 7 and 0, not the ones asked for.
    programmer.selectProgram(9);
    EXPECT_EQ(digitsOf(programmer), (Digits {1, 8}));
    programmer.selectProgram(0);
    EXPECT_EQ(digitsOf(programmer), (Digits {1, 1}));
    EXPECT_EQ(log.numbers, (std::vector<int> {7, 0}));

    programmer.removeListener(&log);
    programmer.nextBank();
    EXPECT_EQ(log.numbers.size(), 2u);
}

TEST(VanthorProgrammerTest, PresetChangesShowTheFirstFortyPresetsOfTheFirstBankAndBarsOtherwise)
{
    struct Case
    {
        const char* label;
        int bank;
        int subBank;
        int preset;
        Digits shown;
        int kept; // bank x 10 + program the next program press starts from
    };
    // The cases share one programmer, so their order matters. The first stores 2 x 10 + 4 = 24,
    // and the next three show bars (digit 10) without touching it. The fifth stores 4 x 10 + 7 =
    // 47. Index -1 is accepted and stored as -10 - 1 = -11, its digits being -1 + 1 = 0.
    const Case cases[] = {
        {"sub-bank 3, preset 5", 0, 2, 4, {3, 5}, 24},
        {"another bank", 1, 0, 0, {10, 10}, 24},
        {"sub-bank 5", 0, 5, 0, {10, 10}, 24},
        {"preset 8", 0, 0, 8, {10, 10}, 24},
        {"last of the forty", 0, 4, 7, {5, 8}, 47},
        {"index -1 shows the digit 0", 0, -1, -1, {0, 0}, -11},
    };
    VanthorProgrammer programmer(nullptr);
    ProgramLog log;
    programmer.addListener(&log);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        programmer.presetChanged(c.bank, c.subBank, c.preset);
        EXPECT_EQ(digitsOf(programmer), c.shown);
        EXPECT_EQ(programmer.getBank() * 10 + programmer.getProgram(), c.kept);
    }

    programmer.presetChanged(0, 1, 6);
    programmer.setProgrammerEnabled(false);
    EXPECT_EQ(digitsOf(programmer), (Digits {10, 10}));
    // A report that arrives while the selector is disabled leaves the bars up but is still
    // remembered, which is why enabling shows 4 and 4 rather than the earlier 2 and 7.
    programmer.presetChanged(0, 3, 3);
    EXPECT_EQ(digitsOf(programmer), (Digits {10, 10}));
    programmer.setProgrammerEnabled(true);
    EXPECT_EQ(digitsOf(programmer), (Digits {4, 4})) << "the last reported preset comes back without a new report";
    EXPECT_TRUE(log.numbers.empty()) << "preset changes tell no listener";
}

TEST(VanthorProgrammerTest, DigitsOutsideTheirRangeShowDarkOrTheBottomBar)
{
    VanthorLCD lcd;
    // Values below 0 all become -1 and values above 10 become 10, while 0 and 10 themselves pass
    // unchanged.
    for (const auto& [given, shown] : std::vector<std::pair<int, int>> {{-7, -1}, {-1, -1}, {0, 0}, {10, 10}, {42, 10}})
    {
        lcd.setLeftDigit(given);
        lcd.setRightDigit(given);
        EXPECT_EQ(digitsOf(lcd), (Digits {shown, shown})) << given;
    }
}

TEST(VanthorProgrammerTest, TheDisplayDrawsEachDigitFromItsStripAndBlinks)
{
    FakeClock clock;
    HeadlessFrame window(60, 40);
    auto* root = new SolidPanel(kBlackCColor, 60, 40);
    window.setRoot(root);
    VanthorProgrammer programmer(nullptr);
    programmer.setPosition(10, 8);
    root->add(&programmer);

    // 8 lights every segment, 1 two of them, the bar one, dark none.
    programmer.setLeftDigit(8);
    programmer.setRightDigit(1);
    // A juce::Image shares its pixels when copied, so createCopy is what makes this picture
    // independent of later renders.
    juce::Image shown = window.render().createCopy();
    writeTestPicture(shown, "program-display-81");
    // The selector is 31 wide and sits at x 10, so the left digit covers 15 columns from 10 and
    // the right one 16 columns from 25.
    const int eight = redPixels(shown, 10, 8, 15, 23);
    const int one = redPixels(shown, 25, 8, 16, 23);
    // Seven lit segments against two give a ratio of about 3.5, so a factor of 2 leaves room for
    // segments of unequal size.
    EXPECT_GT(eight, 2 * one);
    EXPECT_GT(one, 0);
    programmer.setLeftDigit(VanthorLCD::kBottomBar);
    programmer.setRightDigit(VanthorLCD::kDark);
    shown = window.render().createCopy();
    EXPECT_GT(redPixels(shown, 10, 8, 15, 23), 0);
    EXPECT_LT(redPixels(shown, 10, 8, 15, 23), one);
    EXPECT_EQ(redPixels(shown, 25, 8, 16, 23), 0);

    // 250 ms dark, 750 ms lit.
    programmer.setLeftDigit(8);
    programmer.setBlinking(true);
    // Blinking begins with the dark phase. Counted from here the renders fall at 0, 240, 260, 1000
    // and 1020 ms, which brackets both changes closely.
    EXPECT_EQ(redPixels(window.render(), 10, 8, 15, 23), 0);
    clock.advance(240);
    EXPECT_EQ(redPixels(window.render(), 10, 8, 15, 23), 0);
    clock.advance(20);
    EXPECT_EQ(redPixels(window.render(), 10, 8, 15, 23), eight);
    clock.advance(740);
    EXPECT_EQ(redPixels(window.render(), 10, 8, 15, 23), eight);
    clock.advance(20);
    EXPECT_EQ(redPixels(window.render(), 10, 8, 15, 23), 0);
    programmer.setBlinking(true);
    EXPECT_EQ(redPixels(window.render(), 10, 8, 15, 23), eight) << "any call while blinking stops it";
    // The selector is a local object, so it is taken out of the panel before it goes out of scope.
    root->remove(&programmer);
}

// The selector on the classic panel's background, joined to the real bridges: the bridge reports
// the loaded preset of the factory bank, and a program button loads another through it.
TEST(VanthorProgrammerTest, ShowsTheLoadedPresetAndLoadsThroughTheBridge)
{
    ScratchFolders folders;
    writeDemoLibrary(folders);
    FakeClock clock;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    // Zero-based sub-bank 2 and preset 3 are what the digits later show as 3 and 4.
    plugin.selectPresetAt(0, 2, 3, true);
    plugin.setParameter(156, 0.0f);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    VanthorEditor& editor = editorOf(instance);
    {
        VanthorProgrammer programmer(editor.getGuiInterface());
        programmer.setPosition(517, 404);
        // This is the outgoing direction: presses reach the parameter bridge as a listener, while
        // preset reports come in through the interface given to the constructor.
        programmer.addListener(editor.getParameterBridge());
        replaceMainPanel(editor)->add(&programmer);
        editor.getGuiInterface()->notifyPresetChanged();
        EXPECT_EQ(digitsOf(programmer), (Digits {3, 4}));
        for (int tick = 0; tick < 2; ++tick)
        {
            clock.advance(40);
            instance.host.dispatch(vst::effEditIdle);
        }
        const juce::Image& shown = editor.getFrame()->render();
        // The rendered picture covers the whole frame, where the panel's content lies 27 pixels
        // lower, hence the offset on y only.
        EXPECT_GT(redPixels(shown, 517, 27 + 404, 31, 23), 0);
        writeTestPicture(shown, "program-display-editor");

        // The bank stays at 2, so the press reports 2 x 10 + 6 = 26, and the plugin lands on
        // sub-bank 2, preset 6.
        programmer.selectProgram(7);
        EXPECT_EQ(plugin.getCurrentSubBankIndex(), 2);
        EXPECT_EQ(plugin.getCurrentPresetIndex(), 6);
        editor.getGuiInterface()->notifyPresetChanged();
        EXPECT_EQ(digitsOf(programmer), (Digits {3, 7}));
        editor.getAFrame()->getRoot()->remove(&programmer);
    }
    // The selector left the bridge's program views with its destruction.
    editor.getGuiInterface()->notifyPresetChanged();
    instance.host.dispatch(vst::effEditClose);
}
