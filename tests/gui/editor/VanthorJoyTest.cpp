/*
 * Drives the joystick control with mouse events and parameter changes in a headless window and
 * checks the picture it draws, the values it writes and the popup it opens. JoyRig joins a fake
 * model and a registry to one joystick on a black panel; tests read the outcome from the model,
 * the panel or a rendered pixel. A numbered strip turns such a pixel back into a picture index.
 * Time comes from a fake clock, so a hover delay passes only when a test advances it.
 */
#include "gui/editor/AJoyControlPopup.h"
#include "gui/editor/VanthorJoy.h"
#include "gui/editor/VanthorJoyLayout.h"
#include "gui/framework/AJoystickLook.h"
#include "gui/framework/BitmapCache.h"
#include "gui/framework/GuiInterface.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CButtonState.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/FakeModel.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr int kX = 57;
constexpr int kY = 58;
constexpr int kW = VanthorJoyLayout::kWidth;
constexpr int kH = VanthorJoyLayout::kHeight;

// A handle strip whose 61 pictures are each a colour of their own: red = picture number + 100 in
// the picture's top half; the bottom half is the colour key, so the panel shows through.
CBitmap* numberedStrip()
{
    // The image starts uncleared, so the two fills below have to cover every row; kH - kH / 2
    // leaves no gap when kH is odd. Red runs from 100 to 160 and fits in a byte, and green stays
    // at 20, so no top half matches the colour key.
    juce::Image image(juce::Image::ARGB, kW, kH * VanthorJoyLayout::kPictures, false);
    for (int u = 0; u < VanthorJoyLayout::kPictures; ++u)
    {
        image.clear({0, u * kH, kW, kH / 2}, juce::Colour((uint8_t)(u + 100), 20, 200));
        image.clear({0, u * kH + kH / 2, kW, kH - kH / 2}, juce::Colour(0, 255, 0));
    }
    auto* strip = new CBitmap(image);
    strip->setTransparentColor({0, 255, 0, 255});
    return strip;
}

// A joystick on a black panel of a headless frame, over a fake model, with the numbered strip.
struct JoyRig
{
    explicit JoyRig(int panelWidth = 300, int panelHeight = 300, int joyX = 20, int joyY = 30)
    {
        panel = new SolidPanel(kBlackCColor, panelWidth, panelHeight, &model, &registry);
        joystick = new VanthorJoy(&look, &model, kX, kY);
        joystick->setBounds(joyX, joyY, kW, kH);
        panel->add(joystick);
        frame.setRoot(panel);
    }
    ~JoyRig() { strip->forget(); }

    // Both values are in the model before the registry reports either, so a listener that reads
    // the pair on the first report does not meet one new and one old value.
    void setValues(float x, float y)
    {
        model.preset(kX, x);
        model.preset(kY, y);
        registry.parameterChanged(kX, x);
        registry.parameterChanged(kY, y);
    }

    // The picture the joystick shows, read from its top-left pixel.
    int shownPicture() { return frame.pixel(joystick->getX() + 2, joystick->getY() + 2).red - 100; }

    // The order of these members matters: the model needs the registry's address, the look needs
    // the finished strip, and the frame needs the model and the registry. Destruction runs in
    // reverse, so the frame goes before what it uses and the clock goes last.
    FakeClock clock;
    GuiInterface registry;
    FakeModel model {&registry};
    CBitmap* strip = numberedStrip();
    AJoystickLook look {nullptr, strip, nullptr, kW, kH, 0, 0, kW, kH, 0, 0, 0};
    HeadlessFrame frame {1010, 700, 0, &model, &registry};
    SolidPanel* panel;
    VanthorJoy* joystick;
};

} // namespace

TEST(VanthorJoyTest, TheHandlePictureCoversTheDiamondColumnByColumn)
{
    struct Case
    {
        float x;
        float y;
        int picture;
    };
    // The expected pictures follow x - y and x + y in steps of 0.2. Pictures with equal x - y form
    // runs of 1, 3, 5, 7, 9, 11, 9, 7, 5, 3 and 1, together 61. The longest run starts after 25
    // pictures: (0, 0) is 25, the centre 30 and (1, 1) 35. For (0.3, 0.5) x - y is -0.2, which is
    // the next run with its centre at 40, and x + y is 0.8, one step before that centre, hence 39.
    const Case cases[] = {{0.5f, 0.5f, 30}, {1.0f, 0.0f, 0}, {0.0f, 1.0f, 60}, {0.0f, 0.0f, 25}, {1.0f, 1.0f, 35},
                          {0.6f, 0.4f, 20}, {0.3f, 0.5f, 39}};
    JoyRig rig;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(VanthorJoy::pictureFor(c.x, c.y), c.picture);
        rig.setValues(c.x, c.y);
        rig.frame.render();
        EXPECT_EQ(rig.shownPicture(), c.picture);
    }
    rig.frame.render();
    // The colour key lets the panel's background show through under the handle.
    EXPECT_EQ(rig.frame.pixel(rig.joystick->getX() + 2, rig.joystick->getY() + kH - 2), kBlackCColor);
    for (const auto& [x, y] : std::vector<std::pair<float, float>> {{2.0f, -1.0f}, {-1.0f, 2.0f}, {1.5f, 1.5f}})
    {
        const int picture = VanthorJoy::pictureFor(x, y);
        EXPECT_GE(picture, 0) << "values from elsewhere outside 0..1 keep the handle on the strip";
        EXPECT_LT(picture, VanthorJoyLayout::kPictures);
    }
}

// The drag is turned by an eighth of a turn: a movement to the right raises both values, one
// downwards raises Y and lowers X, 200 pixels (800 with Shift or the right button) for the range.
TEST(VanthorJoyTest, ADragIsTurnedOntoTheDiamondAndFineStepsAreFourTimesSlower)
{
    struct Case
    {
        const char* label;
        long buttons;
        int dx;
        int dy;
        float x;
        float y;
    };
    // A drag adds (dx - dy) / 200 to X and (dx + dy) / 200 to Y. For 40, -40 that is 80 / 200 =
    // 0.4 for X and 0 for Y, so 0.5, 0.5 becomes 0.9, 0.5. A drag of 400 would reach 2.5 and is
    // held at 1. Fine steps divide by 800: 40 / 800 = 0.05.
    const Case cases[] = {
        {"no movement changes nothing", kLButton, 0, 0, 0.5f, 0.5f},
        {"right raises both", kLButton, 40, 0, 0.7f, 0.7f},
        {"down raises Y and lowers X", kLButton, 0, 40, 0.3f, 0.7f},
        {"up and right raises X only", kLButton, 40, -40, 0.9f, 0.5f},
        {"down and right raises Y only", kLButton, 40, 40, 0.5f, 0.9f},
        {"far right stops at the corner", kLButton, 400, 0, 1.0f, 1.0f},
        {"Shift is four times finer", kLButton | kShift, 40, 0, 0.55f, 0.55f},
        {"the right button is four times finer", kRButton, 0, 40, 0.45f, 0.55f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        JoyRig rig;
        rig.setValues(0.5f, 0.5f);
        VanthorJoy& joy = *rig.joystick;
        joy.onMouseDown(50, 60, c.buttons);
        // Repeated events at one point leave the values where the first put them.
        for (int i = 0; i < 3; ++i)
            joy.onMouseDrag(50 + c.dx, 60 + c.dy, c.buttons);
        EXPECT_NEAR(rig.model.getParameter(kX), c.x, 1e-5f);
        EXPECT_NEAR(rig.model.getParameter(kY), c.y, 1e-5f);
        joy.onMouseUp(50 + c.dx, 60 + c.dy, c.buttons);
        // Both gestures open before either closes, even in the case without movement: the pair
        // belongs to the press and the release, not to a change of value.
        EXPECT_EQ(rig.model.gestures(), (std::vector<std::string> {"begin 57", "begin 58", "end 57", "end 58"}));
    }
}

TEST(VanthorJoyTest, ADoubleClickRecentresTheMixInsideTheEditAndADragMovesOnFromTheCentre)
{
    JoyRig rig;
    rig.setValues(0.9f, 0.2f);
    const int px = rig.joystick->getX() + 30;
    const int py = rig.joystick->getY() + 30;
    // The press itself writes 0.5 to both values, so the drag that follows has to count from there
    // and not from 0.9, 0.2: 20 pixels to the right add 20 / 200 = 0.1 to each and give 0.6.
    rig.frame.mouseDown(px, py, kLButton | kDoubleClick);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kX), 0.5f);
    EXPECT_FLOAT_EQ(rig.model.getParameter(kY), 0.5f);
    rig.frame.mouseMove(px + 20, py, kLButton | kDoubleClick);
    EXPECT_NEAR(rig.model.getParameter(kX), 0.6f, 1e-5f);
    EXPECT_NEAR(rig.model.getParameter(kY), 0.6f, 1e-5f);
    rig.frame.mouseUp(px + 20, py, kLButton | kDoubleClick);
    EXPECT_EQ(rig.model.gestures(), (std::vector<std::string> {"begin 57", "begin 58", "end 57", "end 58"}));
    rig.frame.render();
    EXPECT_EQ(rig.shownPicture(), VanthorJoy::pictureFor(0.6f, 0.6f));
}

TEST(VanthorJoyTest, TheMixPopupReadsTheFourSharesOfTheMixPoint)
{
    struct Case
    {
        float x;
        float y;
        const char* lines[4];
    };
    // A is (1 - x) * (1 - y), B is x * (1 - y), C is x * y and D is (1 - x) * y, each cut to a
    // whole percent. At 0.25, 0.5 A is 0.75 * 0.5 = 0.375 and reads 37, C is 0.125 and reads 12.
    // Because nothing is rounded up, the four lines add up to 98 there.
    const Case cases[] = {
        {0.25f, 0.5f, {"A : 37 %", "B : 12 %", "C : 12 %", "D : 37 %"}},
        {1.0f, 1.0f, {"A : 0 %", "B : 0 %", "C : 100 %", "D : 0 %"}},
        {0.0f, 0.0f, {"A : 100 %", "B : 0 %", "C : 0 %", "D : 0 %"}},
        {0.5f, 0.5f, {"A : 25 %", "B : 25 %", "C : 25 %", "D : 25 %"}},
    };
    for (const Case& c : cases)
        for (int line = 0; line < 4; ++line)
            EXPECT_EQ(AJoyControlPopup::mixLine(line, c.x, c.y), c.lines[line]) << c.x << ", " << c.y;
}

// A click opens the popup when the preference asks for it, beside the joystick and half way
// down it, or to its left and above it far right or low in the window; the button's release
// closes it. A popup follows the pad's echoes.
TEST(VanthorJoyTest, AClickShowsTheMixPopupBesideTheJoystickUntilTheButtonIsReleased)
{
    struct Case
    {
        int joyX;
        int joyY;
        int popupX;
        int popupY;
    };
    // The cases stand on both sides of the two limits: x 500 still opens to the right and 501 to
    // the left, y 400 still opens half way down and 401 above.
    const Case cases[] = {
        {500, 400, 500 + kW, 400 + kH / 2},
        {501, 400, 501 - AJoyControlPopup::kWidth, 400 + kH / 2},
        {20, 401, 20 + kW, 401 - AJoyControlPopup::kHeight},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.joyX << ", " << c.joyY);
        JoyRig rig(1010, 700, c.joyX, c.joyY);
        rig.setValues(0.25f, 0.5f);
        rig.joystick->onMouseDown(1, 1, kLButton);
        EXPECT_EQ(rig.panel->getPopup(), nullptr) << "the click preference is off";
        rig.joystick->onMouseUp(1, 1, kLButton);
        rig.model.popupOnClick = true;
        rig.joystick->onMouseDown(1, 1, kLButton);
        AJoyControlPopup* popup = rig.joystick->getMixPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(rig.panel->getPopup(), popup);
        EXPECT_EQ(popup->getX(), c.popupX);
        EXPECT_EQ(popup->getY(), c.popupY);
        rig.joystick->onMouseUp(1, 1, kLButton);
        EXPECT_EQ(rig.panel->getPopup(), nullptr);
        rig.joystick->onMouseDown(1, 1, kLButton);
        EXPECT_EQ(rig.joystick->getMixPopup(), popup) << "made once and reused";
        rig.joystick->onMouseExit(1, 1, 0);
        EXPECT_EQ(rig.panel->getPopup(), nullptr) << "leaving closes it";
    }
}

TEST(VanthorJoyTest, HoveringShowsThePopupAfterMoreThanASecondOnlyWhenThePreferenceAsks)
{
    JoyRig rig;
    const int px = rig.joystick->getX() + 10;
    const int py = rig.joystick->getY() + 10;
    rig.frame.mouseMove(px, py, 0);
    rig.clock.advance(2000);
    rig.frame.idle();
    EXPECT_EQ(rig.panel->getPopup(), nullptr) << "the hover preference is off";

    rig.model.popupOnHover = true;
    // The pointer moves again now that the preference is on, and the idle after it runs with no
    // time passed, so the delay counts from here. At 1000 ms the popup is still away and at 1001
    // ms it shows: the second has to be exceeded, not just reached.
    rig.frame.mouseMove(px + 1, py, 0);
    rig.frame.idle();
    rig.clock.advance(1000);
    rig.frame.idle();
    EXPECT_EQ(rig.panel->getPopup(), nullptr) << "one second is not enough";
    rig.clock.advance(1);
    rig.frame.idle();
    ASSERT_NE(rig.panel->getPopup(), nullptr);
    const juce::Image& shown = rig.frame.render();
    const AWindow* popup = rig.panel->getPopup();
    EXPECT_EQ(pixelOf(shown, popup->getX() + 3, popup->getY() + 30), (CColor {224, 208, 160, 255}));
    rig.joystick->onMouseExit(px, py, 0);
    EXPECT_EQ(rig.panel->getPopup(), nullptr);

    // The hover starts again and is left after 500 ms. The idle comes at 1500 ms, when a hover
    // still waiting would have opened the popup.
    rig.joystick->onMouseHover(px, py, 0);
    rig.clock.advance(500);
    rig.joystick->onMouseExit(px, py, 0);
    rig.clock.advance(1000);
    rig.frame.idle();
    EXPECT_EQ(rig.panel->getPopup(), nullptr) << "leaving before the second is up shows nothing";
}

// The instrument's own strip on the slate panel colour: the handle sits at the corner or centre of
// the diamond the values name (the picture is kept for review).
TEST(VanthorJoyTest, TheInstrumentsStripShowsTheHandleAtTheMixPoint)
{
    struct Case
    {
        float x;
        float y;
    };
    const Case cases[] = {{0.5f, 0.5f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.25f, 0.6f}};
    BitmapCacheUser cacheUser;
    FakeClock clock;
    GuiInterface registry;
    FakeModel model {&registry};
    const int count = (int)std::size(cases);
    HeadlessFrame frame(count * (kW + 10) + 10, kH + 20, 0, &model, &registry);
    auto* panel = new SolidPanel({34, 38, 45, 255}, count * (kW + 10) + 10, kH + 20, &model, &registry);
    AJoystickLook look(nullptr, BitmapCache::getTransparentBitmap(230), nullptr, kW, kH, 0, 0, kW, kH, 0, 0, 0);
    ASSERT_EQ(look.handleStrip->getHeight(), kH * VanthorJoyLayout::kPictures);
    for (int i = 0; i < count; ++i)
    {
        // Each joystick gets its own pair of indexes, 2 * i and 2 * i + 1, so one model holds six
        // mix points at once; the third joystick uses 4 and 5.
        model.preset(2 * i, cases[i].x);
        model.preset(2 * i + 1, cases[i].y);
        auto* joystick = new VanthorJoy(&look, &model, 2 * i, 2 * i + 1);
        joystick->setBounds(10 + i * (kW + 10), 10, kW, kH);
        panel->add(joystick);
    }
    frame.setRoot(panel);
    const juce::Image& shown = frame.render();
    writeTestPicture(shown, "vector-joystick-strip");
    // Clipped images share pixels with the window image, so createCopy() makes each one
    // independent. The six handles give 15 pairs, and a joystick that ignored X or Y would repeat
    // a picture among them.
    std::vector<juce::Image> handles;
    for (int i = 0; i < count; ++i)
        handles.push_back(shown.getClippedImage({10 + i * (kW + 10), 10, kW, kH}).createCopy());
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            EXPECT_FALSE(samePixels(handles[i], handles[j])) << i << " and " << j << " show different handles";
}
