/*
 * Drives a wave display with typed text, parameter changes and mouse presses, and checks the wave
 * it selects, the number in its entry and the preview it opens. WaveRig joins a registry, a model,
 * a headless frame and the display. Typed text goes from the text edit through the display into
 * the model, while parameterChanged on the registry brings a value to the display from the other
 * side. The preview is in the panel only while the button is down, so the drawing test holds the
 * button until it has read its pixels.
 */
#include "engine/WaveNames.h"
#include "engine/WaveTable.h"
#include "gui/editor/ADisplayValueTable.h"
#include "gui/editor/WaveTableView.h"
#include "gui/framework/ATextEdit.h"
#include "gui/framework/GuiInterface.h"
#include "platform/vstgui/CButtonState.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/FakeModel.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr int kWave = 8;

// A wave display at (x, y) on a black panel of a headless frame, over a fake model.
struct WaveRig
{
    explicit WaveRig(int displayX = 10, int displayY = 10)
    {
        panel = new SolidPanel(kBlackCColor, 300, 200, &model, &registry);
        display = new ADisplayValueTable(registry.getDisplayStyle(0), &model, kWave);
        display->setBounds(displayX, displayY, 80, 10);
        panel->add(display);
        frame.setRoot(panel);
    }

    // Types text into the display's entry, as the text edit reports it.
    void type(const std::string& text)
    {
        display->openTextEntry();
        display->getTextEdit()->setText(text);
        display->textEntered(display->getTextEdit());
    }

    // Members are built in this order and destroyed in reverse, so the model can take the
    // registry's address, the frame can take both, and the cache user outlives them.
    BitmapCacheUser cacheUser;
    FakeClock clock;
    GuiInterface registry;
    FakeModel model {&registry};
    HeadlessFrame frame {300, 200, 0, &model, &registry};
    SolidPanel* panel;
    ADisplayValueTable* display;
};

bool isWhite(const CColor& c)
{
    return c.red > 200 && c.green > 200 && c.blue > 200;
}

} // namespace

// The typed wave number is kept inside 32..127 and stored as the middle of its step of the
// parameter, inside 0..1; the entry closes.
TEST(WaveDisplayTest, ATypedWaveNumberSelectsItsWave)
{
    struct Case
    {
        const char* typed;
        float value;
        int wave;
        const char* name;
    };
    // The 96 waves span 95 steps, so wave w is stored as (2w + 1) / 190: "64" is wave 32 and gives
    // 65 / 190. Wave 95 would give 191 / 190 and is held at 1. Text without digits ends at the
    // lowest wave, a number too long for an int at the highest.
    const Case cases[] = {
        {"20", 1.0f / 190.0f, 0, "032: sine "},
        {"200", 1.0f, 95, "127: noise"},
        {"64", 65.0f / 190.0f, 32, "064: orient1  "},
        {" 126 ", 189.0f / 190.0f, 94, "126: blank"},
        {"no digits", 1.0f / 190.0f, 0, "032: sine "},
        {"99999999999999999999999", 1.0f, 95, "127: noise"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        WaveRig rig;
        // Starts at wave 47, which no case expects, so an entry that changed nothing would fail.
        rig.model.preset(kWave, 0.5f);
        rig.type(c.typed);
        EXPECT_NEAR(rig.model.getParameter(kWave), c.value, 1e-6f);
        EXPECT_EQ(rig.model.callsOf("begin").size(), 0u) << "no edit gesture";
        EXPECT_EQ(rig.display->getView().getWaveIndex(), c.wave);
        EXPECT_STREQ(WaveNames[c.wave], c.name);
        EXPECT_EQ(rig.display->getTextEdit()->getText(), std::to_string(c.wave + 32));
        EXPECT_FALSE(rig.display->isEntryOpen());
        EXPECT_FALSE(rig.panel->contains(rig.display->getTextEdit()));
    }
}

TEST(WaveDisplayTest, AValueSelectsTheWaveAndTheNumberTheEntryStartsWith)
{
    struct Case
    {
        float value;
        int wave;
    };
    // The value times 95 is cut down to a whole wave, so 0.5 gives 47.5 and wave 47. The added
    // 1e-4 keeps 33 / 95 from falling just short of 33 in float arithmetic.
    const Case cases[] = {{0.0f, 0}, {1.0f, 95}, {0.5f, 47}, {33.0f / 95.0f + 1e-4f, 33}, {-0.5f, 0}, {7.0f, 95}};
    WaveRig rig;
    EXPECT_EQ(rig.display->getView().getWaveIndex(), 0) << "read from the model at construction";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        rig.registry.parameterChanged(kWave, c.value);
        EXPECT_EQ(rig.display->getView().getWaveIndex(), c.wave);
        EXPECT_EQ(rig.display->getTextEdit()->getText(), std::to_string(c.wave + 32));
    }
}

// The preview shows beside the display exactly while the button is held on it, kept inside the
// panel's height.
TEST(WaveDisplayTest, ThePreviewShowsBesideTheDisplayWhileTheButtonIsHeld)
{
    struct Case
    {
        int displayY;
        int viewY;
    };
    const int viewHeight = WaveTableView().getHeight();
    // A view of height 101 beside a display at 190 would pass the panel's bottom at 200, so it
    // moves up to 99.
    const Case cases[] = {{10, 10}, {0, 0}, {190, 200 - viewHeight}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.displayY);
        WaveRig rig(30, c.displayY);
        rig.model.preset(kWave, 0.5f);
        rig.registry.parameterChanged(kWave, 0.5f);
        WaveTableView& view = rig.display->getView();
        rig.frame.mouseDown(35, c.displayY + 5, kLButton);
        EXPECT_TRUE(rig.panel->contains(&view));
        EXPECT_EQ(view.getX(), 30 + ADisplayValueTable::kViewOffset);
        EXPECT_EQ(view.getY(), c.viewY);
        rig.frame.mouseMove(35, c.displayY + 1, kLButton);
        EXPECT_GT(rig.model.getParameter(kWave), 0.5f) << "a drag still changes the wave";
        rig.frame.mouseUp(35, c.displayY + 1, kLButton);
        EXPECT_FALSE(rig.panel->contains(&view));
    }
}

// The curve of a wave: sample 1.0 just below the name, -1.0 at the bottom of the curve's range,
// one pixel column per sample, in white over the background.
TEST(WaveDisplayTest, TheViewDrawsTheEnginesWaveUnderItsName)
{
    WaveRig rig;
    // The middle of step 2, so rounding cannot select a neighbouring wave.
    rig.registry.parameterChanged(kWave, 2.5f / 95.0f);
    WaveTableView& view = rig.display->getView();
    ASSERT_EQ(view.getWaveIndex(), 2);
    ASSERT_EQ(view.getWidth(), 130);
    ASSERT_EQ(view.getHeight(), 101);
    rig.frame.mouseDown(15, 15, kLButton);
    const juce::Image& shown = rig.frame.render();
    const int ox = view.getX();
    const int oy = view.getY();
    const int range = (view.getHeight() - WaveTableView::kNameHeight) / 2;
    for (int i : {5, 30, 60, 70, 100, 125})
    {
        SCOPED_TRACE(i);
        // The cast cuts towards zero for both signs, so a sample less than one row from zero lands
        // on the middle row.
        const int expected = oy + WaveTableView::kNameHeight + range - (int)((float)range * WaveTable[2][i]);
        EXPECT_TRUE(isWhite(pixelOf(shown, ox + 1 + i, expected)));
        EXPECT_FALSE(isWhite(pixelOf(shown, ox + 1 + i, oy + WaveTableView::kNameHeight + range)));
    }
    writeTestPicture(shown, "wave-preview-square");
    rig.frame.mouseUp(15, 15, kLButton);
}
