/*
 * Fills a dark panel with controls for the looks, renders it once in a headless frame, and
 * requires each placed control to have changed at least one pixel inside its own rectangle.
 * Gallery holds the model, the looks, the frame and a layout cursor; place() positions a control,
 * adds it to the panel and records it with its label. The test adds the controls row by row, sets
 * their states before the single render, then walks those records over the resulting image. A
 * failure is traced by the label, and the picture is written before the checks so it can be looked
 * at.
 */
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/framework/AButton.h"
#include "gui/framework/AChoice.h"
#include "gui/framework/AChoiceList.h"
#include "gui/framework/AControlPopup.h"
#include "gui/framework/ADisplayValue.h"
#include "gui/framework/AKickButton.h"
#include "gui/framework/AKnob.h"
#include "gui/framework/ALamp.h"
#include "gui/framework/ANamePopup.h"
#include "gui/framework/ASlider.h"
#include "gui/framework/ASliderLook.h"
#include "gui/framework/ASwitch.h"
#include "gui/framework/ASwitchLook.h"
#include "gui/framework/BitmapCache.h"
#include "tests/gui/support/FakeModel.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Also the reference for "nothing drawn": a control that paints solely in this colour fails the
// check.
const CColor kPanel {38, 40, 44, 255};

// One control of each kind and of every look of the instrument's look tables, on a dark panel,
// laid out in rows.
class Gallery
{
public:
    Gallery()
    {
        BitmapCache::addUser();
        panel = new SolidPanel(kPanel, kWidth, kHeight, &model, &looks);
        frame.setRoot(panel);
    }
    ~Gallery() { BitmapCache::removeUser(); }

    // Returns the control with its own type, so a caller can chain setState() or keep the pointer
    // for showValuePopup().
    template <typename Control>
    Control* place(Control* control, std::string label)
    {
        // Keeps 8 pixels free at the right edge. A control 66 wide still fits at x = 566, since
        // 566 + 66 + 8 = 640, and wraps from 567 on.
        if (cursorX + control->getWidth() + 8 > kWidth)
            newRow();
        control->setPosition(cursorX, cursorY);
        cursorX += control->getWidth() + 10;
        rowHeight = std::max(rowHeight, control->getHeight());
        panel->add(control);
        placed.push_back({control, std::move(label)});
        return control;
    }

    void newRow()
    {
        cursorX = 8;
        // Moves below the tallest control of the row. Only the width is checked when placing, so
        // the rows together have to fit kHeight.
        cursorY += rowHeight + 12;
        rowHeight = 0;
    }

    // A parameter of its own for the next control, at value.
    int parameter(float value)
    {
        // The value is in the model before the control is built, because this call is an argument
        // of the control's constructor.
        model.preset(next, value);
        model.names[next] = "Parameter " + std::to_string(next);
        return next++;
    }

    static constexpr int kWidth = 640;
    static constexpr int kHeight = 520;

    struct Placed
    {
        AComponent* control;
        std::string label;
    };

    // The order of these three matters: the model takes the address of the looks, and the frame
    // takes both, so each must be built before the next.
    VanthorGuiInterface looks;
    FakeModel model {&looks};
    HeadlessFrame frame {kWidth, kHeight, 0, &model, &looks};
    SolidPanel* panel;
    std::vector<Placed> placed;

private:
    int cursorX = 8;
    int cursorY = 8;
    int rowHeight = 0;
    int next = 0;
};

} // namespace

TEST(ControlsGalleryTest, EveryLookOfTheInstrumentDrawsFromItsArtworkOnOneTestPanel)
{
    Gallery gallery;
    FakeModel& model = gallery.model;
    GuiInterface& looks = gallery.looks;

    // The fourth argument is -1 here, where the last knob passes the index of a second parameter.
    for (int i = 0; i < 10; ++i)
        gallery.place(new AKnob(looks.getKnobLook(i), &model, gallery.parameter(0.3f), -1, true), "knob look " + std::to_string(i));
    gallery.newRow();
    for (int i = 0; i < 8; ++i)
        for (float value : {0.0f, 1.0f})
            gallery.place(new ASwitch(looks.getSwitchLook(i), &model, gallery.parameter(value), true),
                          "switch look " + std::to_string(i));
    gallery.place(new AKickButton(looks.getSwitchLook(0), &model, gallery.parameter(0.0f)), "kick button");
    gallery.newRow();
    for (int i = 0; i < 15; ++i)
    {
        if (looks.getButtonLook(i)->bitmap == nullptr)
            continue; // look 13 has no picture: an invisible button over a drawn area
        // Each look is placed twice, once per state, because the image is rendered once and can
        // show a control in one state only.
        for (int state : {0, 1})
            gallery.place(new AButton(looks.getButtonLook(i), &model), "button look " + std::to_string(i))->setState(state);
    }
    gallery.newRow();

    // The learn window's slider and the toolbar's MIDI lamp are not in the tables: their looks
    // are made here from their pictures.
    ASliderLook sliderLook(BitmapCache::getBitmap(99001), BitmapCache::getTransparentBitmap(99000), 22, 61, 16, 7, 5, 0,
                           54, 0, nullptr);
    for (float value : {0.0f, 0.6f, 1.0f})
        gallery.place(new ASlider(&sliderLook, &model, gallery.parameter(value), true), "slider");
    ASwitchLook lampLook(BitmapCache::getBitmap(148), 10, 10, 2, false, nullptr);
    for (int state : {0, 1})
        gallery.place(new ALamp(&lampLook), "lamp")->setState(state);
    for (int i = 0; i < 4; ++i)
    {
        gallery.place(new ADisplay(looks.getDisplayStyle(i), "Cutoff", false), "display style " + std::to_string(i));
        gallery.place(new ADisplayValue(looks.getDisplayStyle(i), &model, gallery.parameter(0.42f), 0, true),
                      "value display style " + std::to_string(i));
    }
    gallery.newRow();
    for (int i = 0; i < 9; ++i)
        for (bool enabled : {true, false})
        {
            auto* choice = new AChoice(looks.getChoiceList(i), &model, gallery.parameter(1.0f));
            // The size has to be set before place(), which reads it to wrap the row and to measure
            // its height. At 66 wide plus a gap of 10, eight fit in a row, so the 18 choices take
            // three rows.
            choice->setBounds(0, 0, 66, 14);
            choice->setEnabled(enabled);
            gallery.place(choice, "choice list " + std::to_string(i) + (enabled ? "" : ", disabled"));
        }
    gallery.newRow();
    gallery.place(new ANamePopup("Next bank"), "name popup");

    // Index 1000 lies far above those parameter() hands out, which have reached 52 when the next
    // line asks for one.
    model.names[1000] = "Filter envelope amount";
    model.preset(1000, 0.75f);
    const int withSecond = gallery.parameter(0.8f);
    auto* knob = gallery.place(new AKnob(looks.getKnobLook(0), &model, withSecond, 1000, true), "knob with popup");
    looks.highlightChanged(withSecond, 2.0f);
    // Shown before the render so the popup gets into the picture. The record made by place() is
    // for the knob, so the pixel check covers the knob's rectangle and not the popup's.
    knob->showValuePopup();

    const juce::Image& image = gallery.frame.render();
    writeTestPicture(image, "controls-gallery");
    for (const Gallery::Placed& p : gallery.placed)
    {
        SCOPED_TRACE(p.label);
        bool drawn = false;
        // Both loops stop at the first pixel that differs from the panel. A control of zero width
        // or height never enters the inner body and therefore fails.
        for (int y = p.control->getY(); y < p.control->getY() + p.control->getHeight() && !drawn; ++y)
            for (int x = p.control->getX(); x < p.control->getX() + p.control->getWidth() && !drawn; ++x)
                drawn = pixelOf(image, x, y) != kPanel;
        EXPECT_TRUE(drawn);
    }
}
