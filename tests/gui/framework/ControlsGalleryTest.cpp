/*
 * Builds controls of many kinds from the cached artwork, lays them out in rows on a dark panel,
 * draws the panel and checks that each control left a mark. Gallery owns the looks, styles and
 * lists, and its place method sets a control's position, adds it to the panel and records it for
 * the final check. Each look must be configured before its control is built, and each control must
 * have its size before it is placed. The picture is also written out for viewing.
 */
#include "gui/framework/AButton.h"
#include "gui/framework/AButtonLook.h"
#include "gui/framework/AChoice.h"
#include "gui/framework/AChoiceList.h"
#include "gui/framework/AControlPopup.h"
#include "gui/framework/ADisplayStyle.h"
#include "gui/framework/ADisplayValue.h"
#include "gui/framework/AKickButton.h"
#include "gui/framework/AKnob.h"
#include "gui/framework/AKnobLook.h"
#include "gui/framework/ALamp.h"
#include "gui/framework/ANamePopup.h"
#include "gui/framework/ASlider.h"
#include "gui/framework/ASliderLook.h"
#include "gui/framework/ASwitch.h"
#include "gui/framework/ASwitchLook.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CButtonState.h"
#include "platform/vstgui/CFontDesc.h"
#include "tests/gui/framework/ControlTestRig.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{

// The final check counts a pixel as drawn when it differs from this colour, so a control painted
// wholly in it would fail.
const CColor kPanel {38, 40, 44, 255};

// Every look the instrument's controls are drawn with, made from the artwork, and one control
// of each kind and look on a dark panel.
class Gallery
{
public:
    Gallery()
    {
        // The cache gets its user before the test fetches the first artwork; the destructor gives
        // the user back.
        BitmapCache::addUser();
        panel = new SolidPanel(kPanel, kWidth, kHeight, &rig.model, &rig.registry);
        frame.setRoot(panel);
    }
    ~Gallery()
    {
        BitmapCache::removeUser();
    }

    // Hands the control back under its own type, so that a caller can go on to set its state.
    // Width and height are read here, so the control must already have its size.
    template <typename Control>
    Control* place(Control* control, const char* label)
    {
        // Wraps when the control would leave less than 8 pixels at the right edge: a control 28
        // wide still fits at 604, as 604 + 28 + 8 is 640, but moves to the next row at 605.
        if (cursorX + control->getWidth() + 8 > kWidth)
        {
            cursorX = 8;
            cursorY += rowHeight + 10;
            rowHeight = 0;
        }
        control->setPosition(cursorX, cursorY);
        cursorX += control->getWidth() + 10;
        // The tallest control so far sets how far down the next row starts, so rows do not
        // overlap.
        rowHeight = std::max(rowHeight, control->getHeight());
        panel->add(control);
        placed.push_back({control, label});
        return control;
    }

    // Starts a new group of controls, with a gap of 14 pixels below the last row instead of the 10
    // that wrapping leaves.
    void newRow()
    {
        cursorX = 8;
        cursorY += rowHeight + 14;
        rowHeight = 0;
    }

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 520;

    struct Placed
    {
        AComponent* control;
        const char* label;
    };

    ControlTestRig rig;
    HeadlessFrame frame {kWidth, kHeight, 0, &rig.model, &rig.registry};
    SolidPanel* panel;
    std::vector<Placed> placed;
    // The controls are given the addresses of these looks. A deque keeps its elements in place as
    // more are added at the end, where a growing vector would move them and leave the pointers
    // dangling.
    std::deque<AKnobLook> knobLooks;
    std::deque<ASwitchLook> switchLooks;
    std::deque<AButtonLook> buttonLooks;
    std::deque<ADisplayStyle> displayStyles;
    std::deque<AChoiceList> choiceLists;
    std::deque<ASliderLook> sliderLooks;

private:
    int cursorX = 8;
    int cursorY = 8;
    int rowHeight = 0;
};

CBitmap* picture(int id, bool keyed)
{
    return keyed ? BitmapCache::getTransparentBitmap(id) : BitmapCache::getBitmap(id);
}

} // namespace

TEST(ControlsGalleryTest, EveryLookDrawsFromItsArtworkOnOneTestPanel)
{
    Gallery gallery;
    FakeModel& model = gallery.rig.model;
    int parameter = 0;
    // Gives out the next free parameter index after storing its value and name in the model. It is
    // called among a control's constructor arguments, so the value is there before the constructor
    // runs. The counter has moved on afterwards, so the index last given out is parameter - 1.
    auto nextParameter = [&](float value) {
        model.preset(parameter, value);
        model.names[parameter] = "Parameter " + std::to_string(parameter);
        return parameter++;
    };

    struct Knob
    {
        int id, width, height;
        bool wheel, springs;
    };
    const Knob knobs[] = {{200, 28, 27, false, false}, {201, 25, 27, false, false}, {202, 27, 28, false, false},
                          {205, 27, 27, false, false}, {210, 29, 26, false, false}, {211, 25, 27, false, false},
                          {220, 11, 81, true, false},  {221, 11, 81, true, true},   {240, 15, 15, false, false},
                          {250, 22, 22, false, false}};
    for (const Knob& k : knobs)
    {
        AKnobLook& look = gallery.knobLooks.emplace_back(picture(k.id, true), k.width, k.height, 64, true, nullptr);
        // The two wheels, 220 and 221, use their frames in reverse order and refuse circular
        // dragging; 221 also springs back.
        look.circularAllowed = !k.wheel;
        look.framesReversed = k.wheel;
        look.springsBack = k.springs;
        gallery.place(new AKnob(&look, &model, nextParameter(0.3f), -1, true), "knob");
    }
    gallery.newRow();

    struct Switch
    {
        int id, width, height, frames;
        bool keyed, reversed;
    };
    const Switch switches[] = {{300, 17, 23, 2, false, true}, {301, 17, 23, 2, false, true}, {310, 20, 11, 2, true, true},
                               {350, 19, 36, 3, false, false}, {351, 24, 9, 2, false, true}, {352, 14, 18, 2, true, false},
                               {353, 7, 27, 3, false, false},  {429, 44, 16, 2, false, true}};
    // Each switch is shown at both ends of its range, with a look and a parameter of its own for
    // each of the two.
    for (const Switch& s : switches)
        for (float value : {0.0f, 1.0f})
        {
            ASwitchLook& look =
                gallery.switchLooks.emplace_back(picture(s.id, s.keyed), s.width, s.height, s.frames, s.keyed, nullptr);
            look.framesReversed = s.reversed;
            gallery.place(new ASwitch(&look, &model, nextParameter(value), true), "switch");
        }
    // Borrows the first switch look, picture 300 at 17 x 23, so it needs no artwork of its own.
    gallery.place(new AKickButton(&gallery.switchLooks.front(), &model, nextParameter(0.0f)), "kick button");
    ASwitchLook& lampLook = gallery.switchLooks.emplace_back(picture(148, false), 10, 10, 2, false, nullptr);
    // Both lamps share one look, because the state is kept by the lamp and not by the look.
    for (int state : {0, 1})
        gallery.place(new ALamp(&lampLook), "lamp")->setState(state);
    gallery.newRow();

    struct Button
    {
        int id, width, height;
        bool keyed;
    };
    const Button buttons[] = {{400, -1, -1, true},  {401, -1, -1, true},  {301, 17, 23, false}, {420, -1, -1, true},
                              {421, -1, -1, true},  {422, -1, -1, true},  {423, -1, -1, true},  {424, -1, -1, true},
                              {425, -1, -1, true},  {426, -1, -1, true},  {427, -1, -1, true},  {428, -1, -1, true},
                              {352, -1, -1, true},  {429, -1, -1, true}};
    // The state is set after placing, so the layout goes by the size a button has before that. A
    // width and height of -1 name no size, and place uses what the button itself reports.
    for (const Button& b : buttons)
        for (int state : {0, 1})
        {
            AButtonLook& look = gallery.buttonLooks.emplace_back(picture(b.id, b.keyed), b.width, b.height, nullptr, nullptr);
            AButton* button = gallery.place(new AButton(&look, &model), "button");
            button->setState(state);
        }
    gallery.newRow();

    ASliderLook& sliderLook =
        gallery.sliderLooks.emplace_back(picture(99001, false), picture(99000, true), 22, 61, 16, 7, 5, 0, 54, 0, nullptr);
    // One look serves all three sliders, which show the two ends of the travel and a point
    // between.
    for (float value : {0.0f, 0.6f, 1.0f})
        gallery.place(new ASlider(&sliderLook, &model, nextParameter(value), true), "slider");

    struct Style
    {
        int width, height, size;
        CColor colour;
        int alignment;
    };
    const Style styles[] = {{48, 11, 10, {0, 0, 0, 255}, 1},
                            {26, 11, 9, {174, 223, 221, 255}, 1},
                            {80, 10, 9, {193, 243, 239, 255}, 0},
                            {20, 10, 9, {193, 243, 239, 255}, 1}};
    // Each style is used twice, for a fixed text and for a parameter's value, so both can be
    // compared in the picture.
    for (const Style& s : styles)
    {
        ADisplayStyle& style = gallery.displayStyles.emplace_back(nullptr, s.width, s.height, s.size, s.colour, s.alignment, 0);
        gallery.place(new ADisplay(&style, "Cutoff", false), "display");
        gallery.place(new ADisplayValue(&style, &model, nextParameter(0.42f), 0, true), "value display");
    }
    for (const CColor& colour : {CColor {193, 243, 239, 255}, CColor {0, 0, 0, 255}})
    {
        AChoiceList& list = gallery.choiceLists.emplace_back(kNormalFontSmall, 10, 0, colour, CColor {127, 127, 127, 255}, nullptr);
        for (const char* text : {"Low Pass", "High Pass", "Band Pass", "Band Reject"})
            list.addEntry(text, -1);
        for (bool enabled : {true, false})
        {
            auto* choice = new AChoice(&list, &model, nextParameter(enabled ? 1.0f : 2.0f));
            // The size is set by hand before placing, since place needs the width to wrap and the
            // height to space the rows.
            choice->setBounds(0, 0, 70, 14);
            choice->setEnabled(enabled);
            gallery.place(choice, enabled ? "choice" : "disabled choice");
        }
    }
    gallery.newRow();
    gallery.place(new ANamePopup("Next bank"), "name popup");

    // Index 1000 lies far above the 39 indices nextParameter gives out, 0 to 38, so it cannot
    // collide with another control's parameter.
    model.names[1000] = "Filter envelope amount";
    model.preset(1000, 0.75f);
    auto* withSecond = gallery.place(new AKnob(&gallery.knobLooks.front(), &model, nextParameter(0.8f), 1000, true), "knob");
    // parameter - 1 is the knob just built, as its constructor call took the last index.
    gallery.rig.registry.highlightChanged(parameter - 1, 2.0f);
    // Opened before the frame is rendered, so that the popup is in the picture as well.
    withSecond->showValuePopup();

    const juce::Image& image = gallery.frame.render();
    writeTestPicture(image, "controls-gallery");
    for (const Gallery::Placed& p : gallery.placed)
    {
        SCOPED_TRACE(std::string(p.label) + " at " + std::to_string(p.control->getX()) + ", "
                     + std::to_string(p.control->getY()));
        // One differing pixel is enough, and the flag then ends both loops. The panel fills the
        // frame from its top left corner, so a control's position is also its place in the image.
        // A control of zero width or height has no pixel to find and fails.
        bool drawn = false;
        for (int y = p.control->getY(); y < p.control->getY() + p.control->getHeight() && !drawn; ++y)
            for (int x = p.control->getX(); x < p.control->getX() + p.control->getWidth() && !drawn; ++x)
                drawn = pixelOf(image, x, y) != kPanel;
        EXPECT_TRUE(drawn);
    }
}
