/*
 * Paints the controls of a new program onto a panel background, giving the picture of a panel in
 * use. The panel layout tables say which control goes where, the look tables give its picture,
 * size and frames, and a program record supplies the value that selects the frame or the text.
 * Dresser works on one ARGB image through one drawing context: its panel methods walk the tables,
 * its control methods turn values into frames, and blit() and text() put most of the results on
 * the image. dress() picks the panels and converts the result back to RGB.
 */
#include "tools/artwork/ControlsArt.h"

#include "gui/editor/BridgeIndices.h"
#include "gui/editor/EnvEditor.h"
#include "gui/editor/EnvEditorLayout.h"
#include "gui/editor/LookTables.h"
#include "gui/editor/TabPagesLayout.h"
#include "gui/editor/VSPanelLayout.h"
#include "gui/editor/Van5PanelLayout.h"
#include "gui/editor/VanthorJoyLayout.h"
#include "gui/editor/VanthorLCD.h"
#include "plugin/ParameterCatalogue.h"
#include "presets/ProgramRecord.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/ImageBlit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace
{

using namespace looktables;

// Must stay equal to ArtPalette::key, which ArtCanvas::keyed() writes into uncovered pixels;
// otherwise the keyed copies would show green.
constexpr CColor kKeyColour {0, 255, 0, 255};

// The compact envelope pictures: frame, curve and the drops from each point to the floor.
constexpr CColor kEnvelopeFrame {66, 74, 82, 255};
constexpr CColor kEnvelopeCurve {157, 167, 176, 255};
// The curve's colour at about half strength.
constexpr CColor kEnvelopeDrop {157, 167, 176, 127};
// World units, with time across and level up. The frame starts just left of time 0 and its top
// lies just above level 1; its bottom is drawn at level 0.
constexpr float kFrameLeft = -0.05f;
constexpr float kFrameTop = 1.02f;
constexpr float kFrameRight = 4.2f;
// A release shorter or flatter than this is a straight line.
constexpr float kCurveMinimum = 0.02f;

float unit(float value)
{
    // clamp() lets a NaN through, and converting that to an int frame number is undefined, so
    // non-finite values become 0.
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// Draws on one layout picture with the values of a new program.
class Dresser
{
public:
    // The context draws into the member image, so image has to be initialised first. The pictures
    // function is held by reference and must outlive the Dresser.
    Dresser(const juce::Image& background, const ControlsArt::Pictures& pictures)
        : image(background.convertedToFormat(juce::Image::ARGB)), context(image), pictures(pictures)
    {
        // Needed before anything is drawn, because value() and displayText() read this record.
        resetProgramRecord(program);
    }

    juce::Image finished() const { return image.convertedToFormat(juce::Image::RGB); }

    void van5()
    {
        using L = Van5PanelLayout;
        // Controls are drawn in table order, so a later one covers an earlier one where they
        // overlap.
        for (const Van5Control& c : L::kControls)
            switch (c.kind)
            {
            case Van5Control::knob: knob(c.look, c.parameter, c.x, c.y); break;
            case Van5Control::toggle: toggle(c.look, c.parameter, c.x, c.y); break;
            case Van5Control::button:
            {
                // For buttons the parameter field serves as a tag. The kPrograms tags from
                // kFirstProgramTag on use the dark variant's rows; the others use the plain
                // two-row layout.
                const bool program = c.parameter >= L::kFirstProgramTag && c.parameter < L::kFirstProgramTag + L::kPrograms;
                button(c.look, c.x, c.y, 0, program ? L::kDarkVariant : -1);
                break;
            }
            case Van5Control::programmer: programDisplay(c.x, c.y); break;
            }
    }

    void vs(bool hybrid)
    {
        using L = VSPanelLayout;
        for (const VsControl& c : L::kControls)
        {
            // Each table row carries a place and a look for both panels, and the flag selects one
            // pair for the whole switch.
            const LayoutBox& box = hybrid ? c.hybrid : c.vs;
            const int look = hybrid ? c.hybridLook : c.vsLook;
            switch (c.kind)
            {
            case VsControl::waveDisplay: display(look, c.parameter, box.x, box.y); break;
            case VsControl::knob: knob(look, c.parameter, box.x, box.y); break;
            case VsControl::toggle: toggle(look, c.parameter, box.x, box.y); break;
            case VsControl::joystick:
                // Two values choose one frame here: the control's own parameter and
                // kJoystickYParameter.
                blit(L::kJoystickPicture, box.x, box.y, VanthorJoyLayout::kWidth, VanthorJoyLayout::kHeight,
                     VanthorJoyLayout::pictureFor(value(c.parameter), value(L::kJoystickYParameter)), true);
                break;
            case VsControl::choice:
            case VsControl::voiceChoice: choice(look, c.parameter, box); break;
            case VsControl::envelope:
                // For envelopes the parameter field is a selector, not a parameter index: 1 means
                // the filter envelope and anything else the amp envelope.
                envelope(c.parameter == 1 ? EnvEditorLayout::kFilter : EnvEditorLayout::kAmp, box);
                break;
            case VsControl::button: button(look, box.x, box.y, 0, -1); break;
            case VsControl::tabs: matrixPage(hybrid, box); break;
            }
        }
        // The tab buttons, the matrix page's selected.
        for (const VsTab& tab : L::kTabs)
        {
            const LayoutBox& place = hybrid ? tab.hybridButton : tab.vsButton;
            // A tab that this panel lacks, or whose button has a negative x, gets no button. State
            // 1 selects the second row of the button's picture.
            if ((hybrid ? tab.inHybrid : tab.inVs) && place.x >= 0)
                button(tab.buttonLook, place.x, place.y, tab.page == L::kMatrixPage ? 1 : 0, -1);
        }
    }

private:
    // The value the panels read for a parameter: the selected voice's pan is the first voice's
    // while every voice is selected.
    float value(int index) const
    {
        // The selection is fixed at 0 without reading the record, and the selected voice's pan is
        // redirected to the first voice before the read below.
        if (index == vanthorindex::kVoiceSelection)
            return 0.0f;
        if (index == vanthorindex::kSelectedVoicePan)
            index = vanthorindex::kFirstVoicePan;
        return program.getParameter(index);
    }

    std::string displayText(int index) const
    {
        char text[64] = {};
        ParameterCatalogue::getDisplayText(index, program, text, sizeof text);
        return text;
    }

    const juce::Image& argb(int id)
    {
        // Converts a picture once and keeps the ARGB copy. The references returned stay valid when
        // more are added, which button() relies on when it holds a strip while blit() looks it up
        // again.
        auto found = converted.find(id);
        if (found == converted.end())
            found = converted.emplace(id, pictures(id).convertedToFormat(juce::Image::ARGB)).first;
        return found->second;
    }

    // Frame `frame` (of height h) of a picture at (x, y), keyed or laid over.
    void blit(int id, int x, int y, int w, int h, int frame, bool keyed)
    {
        // Frames are stacked downwards, so frame 3 of height 40 starts at row 120. A wrong height
        // would show parts of two frames.
        imageblit::copy(argb(id), {0, frame * h}, context, {x, y, x + w, y + h},
                        keyed ? imageblit::Mode::keyedOver : imageblit::Mode::over, kKeyColour);
    }

    void knob(int look, int parameter, int x, int y)
    {
        const KnobRow& row = kKnobLooks[look];
        // Splits 0 to 1 into equal steps. If there were 64 frames, 0.5 would give frame 32, and
        // 1.0 would give 64, which the clamp brings back to 63, the last one.
        const int frame = std::clamp((int)((float)kKnobFrames * unit(value(parameter))), 0, kKnobFrames - 1);
        // Wheel strips run the other way, so value 0 shows their last frame.
        blit(row.bitmap, x, y, row.width, row.height, row.wheel ? kKnobFrames - frame - 1 : frame, true);
    }

    void toggle(int look, int parameter, int x, int y)
    {
        const SwitchRow& row = kSwitchLooks[look];
        // With two frames, values below 0.5 give frame 0 and the rest frame 1; a reversed strip
        // swaps them.
        int frame = std::clamp((int)((float)row.frames * unit(value(parameter))), 0, row.frames - 1);
        if (row.reversed)
            frame = row.frames - frame - 1;
        blit(row.bitmap, x, y, row.width, row.height, frame, row.transparent);
    }

    // A button's rows: up and down, or with variants, variant v up and down at rows v and v + 2.
    void button(int look, int x, int y, int state, int variant)
    {
        const ButtonRow& row = kButtonLooks[look];
        const juce::Image& strip = argb(row.bitmap);
        // kDefaultSize in the table means the size comes from the picture: its full width, and
        // half its height because such a strip holds two rows.
        const int w = row.width == kDefaultSize ? strip.getWidth() : row.width;
        const int h = row.rowHeight == kDefaultSize ? strip.getHeight() / 2 : row.rowHeight;
        // A negative variant means the plain layout, where the state is the row itself. Variant 1
        // gives row 1 when up and 1 + 2 = 3 when down.
        blit(row.bitmap, x, y, w, h, variant < 0 ? state : variant + 2 * state, true);
    }

    void text(const std::string& shown, const CRect& area, int fontSize, const CColor& colour, int alignment)
    {
        context.setFontColor(colour);
        context.setFont(kNormalFontSmall, fontSize, kNormalFace);
        context.drawString(shown.c_str(), area, false, (CHoriTxtAlign)alignment);
    }

    void display(int style, int parameter, int x, int y)
    {
        const DisplayRow& row = kDisplayStyles[style];
        // The size comes from the style row, so only the position of the layout box matters for a
        // display.
        text(displayText(parameter), {x, y, x + row.width, y + row.height}, row.fontSize, row.color, row.alignment);
    }

    void choice(int list, int parameter, const LayoutBox& box)
    {
        const ChoiceRow& row = kChoiceLists[list];
        // The parameter holds the entry number itself, not a 0 to 1 value, so it is cut to an int
        // and kept inside the table's array.
        const int entry = std::clamp((int)value(parameter), 0, kMaxChoiceEntries - 1);
        // Unused places in a list are null and fall back to the first entry, which therefore has
        // to be set.
        const char* shown = row.entries[entry] != nullptr ? row.entries[entry] : row.entries[0];
        text(shown, {box.x, box.y, box.x + box.width - 1, box.y + box.height - 1}, row.fontSize, row.enabled, kAlignCentre);
    }

    // The program display with its bars, as it shows a preset outside the first bank's programs.
    void programDisplay(int x, int y)
    {
        const int digit = VanthorLCD::kBottomBar;
        const juce::Image& left = argb(VanthorLCD::kLeftStrip);
        // The right strip is drawn with this height too, so both strips need the same frame
        // height.
        const int h = left.getHeight() / VanthorLCD::kPictures;
        // Frame numbers in the strips lie one above the digit value, hence the + 1.
        blit(VanthorLCD::kLeftStrip, x, y, left.getWidth(), h, digit + 1, false);
        blit(VanthorLCD::kRightStrip, x + left.getWidth(), y, argb(VanthorLCD::kRightStrip).getWidth(), h, digit + 1, false);
    }

    // A compact envelope picture: the world of the envelope area on the box, times across and
    // levels up, and the pixel of a world point as the envelope pane finds it.
    void envelope(const EnvEditorLayout::Envelope& e, const LayoutBox& box)
    {
        const float worldWidth = EnvEditorLayout::kWorldXMax - EnvEditorLayout::kWorldXMin;
        const float worldHeight = EnvEditorLayout::kWorldYMax - EnvEditorLayout::kWorldYMin;
        const auto at = [&](float wx, float wy) {
            // The half makes the cut to int round to the nearest pixel. On a box 101 wide, the
            // left edge of the world gives 0.5 and so pixel 0, the middle 50.5 and so 50, the
            // right edge 100.5 and so 100, the last column. The row below does the same with the
            // axis flipped, since pixel rows count downwards.
            const float sx = (wx - EnvEditorLayout::kWorldXMin) / worldWidth * (float)(box.width - 1) + 0.5f + (float)box.x;
            const float sy = (EnvEditorLayout::kWorldYMax - wy) / worldHeight * (float)(box.height - 1) + 0.5f + (float)box.y;
            return CPoint {(int)sx, (int)sy};
        };
        const auto boxOf = [&](float x1, float y1, float x2, float y2) {
            // Corners may come in either order; the minima and maxima below sort them in pixels,
            // where a higher level has a smaller row.
            const CPoint a = at(x1, y1);
            const CPoint b = at(x2, y2);
            return CRect {std::min(a.h, b.h), std::min(a.v, b.v), std::max(a.h, b.h), std::max(a.v, b.v)};
        };
        float x[EnvEditor::kLevels] = {};
        float y[EnvEditor::kLevels] = {};
        float time = 0.0f;
        for (int i = 0; i < EnvEditor::kLevels; ++i)
        {
            // Each point lies one rate after the previous one: rates 0.1, 0.2 and 0.3 put the
            // first four points at 0, 0.1, 0.3 and 0.6. The last point also comes after the
            // sustain gap, which has no rate of its own.
            if (i > 0)
                time += value(e.rates[i - 1]);
            if (i == EnvEditor::kLevels - 1)
                time += EnvEditor::kSustainGap;
            x[i] = time;
            // A negative index marks a level without a parameter, which stays at 0.
            y[i] = e.levels[i] >= 0 ? value(e.levels[i]) : 0.0f;
        }

        // Long times can carry the curve past the right edge of the box. The clip cuts it there
        // and must be reset at the end, or later controls would be cut as well.
        context.setClipRect({box.x, box.y, box.x + box.width - 1, box.y + box.height - 1});
        context.setFrameColor(kEnvelopeFrame);
        context.drawRect(boxOf(kFrameLeft, kFrameTop, kFrameRight, 0.0f), kDrawStroked);
        context.setFrameColor(kEnvelopeCurve);
        context.moveTo(at(x[0], y[0]));
        // Stops before the last point, because the flat sustain and the release are drawn
        // separately below.
        for (int i = 1; i < EnvEditor::kRates; ++i)
            context.lineTo(at(x[i], y[i]));
        const float sustainEnd = x[3] + EnvEditor::kSustainGap;
        context.lineTo(at(sustainEnd, y[3]));
        // The first difference is the release time alone, as x[4] already contains the sustain
        // gap.
        if (x[4] - sustainEnd < kCurveMinimum || std::fabs(y[4] - y[3]) < kCurveMinimum)
            context.lineTo(at(x[4], y[4]));
        else
        {
            // A quarter of the ellipse centred at (P4.x, L3) through the sustain's end and P4.
            const CRect rect = y[3] > y[4] ? boxOf(sustainEnd, 2.0f * y[3] - y[4], 2.0f * x[4] - sustainEnd, y[4])
                                           : boxOf(sustainEnd, y[4], 2.0f * x[4] - sustainEnd, 2.0f * y[3] - y[4]);
            // The ends swap for a rising release so that the arc's first angle is the smaller one
            // in both cases.
            const CPoint from = y[3] > y[4] ? at(sustainEnd, y[3]) : at(x[4], y[4]);
            const CPoint to = y[3] > y[4] ? at(x[4], y[4]) : at(sustainEnd, y[3]);
            const float cx = (float)(rect.left + rect.right) * 0.5f;
            const float cy = (float)(rect.top + rect.bottom) * 0.5f;
            constexpr float kDegrees = 180.0f / 3.14159265358979f;
            // Measures from the top of the ellipse through its left side: top 0, left 90, bottom
            // 180. A falling release runs from the left point to the bottom one, about 90 to 180
            // degrees, and a rising one from the top to the left, about 0 to 90. Points are whole
            // pixels, so the angles can be slightly off these values.
            const auto angleOf = [&](const CPoint& p) { return 90.0f - std::atan2(cy - (float)p.v, cx - (float)p.h) * kDegrees; };
            context.drawArc(rect, angleOf(from), angleOf(to));
        }
        context.setFrameColor(kEnvelopeDrop);
        // Starts at 1, so the first point gets no drop.
        for (int i = 1; i < EnvEditor::kLevels; ++i)
        {
            context.moveTo(at(x[i], y[i]));
            context.lineTo(at(x[i], 0.0f));
        }
        context.resetClipRect();
    }

    // The tabbed area on its first page: the modulation matrix with its cells and amounts.
    void matrixPage(bool hybrid, const LayoutBox& box)
    {
        using T = TabPagesLayout;
        const int page = hybrid ? T::kHybridMatrixBackground : T::kVsMatrixBackground;
        // The page goes down first, as the cells and amounts are drawn over it.
        imageblit::copy(argb(page), {0, 0}, context, {box.x, box.y, box.x + box.width, box.y + box.height},
                        imageblit::Mode::blend, {}, 255);
        const int rows = hybrid ? T::kHybridRows : T::kVsRows;
        const int columns = hybrid ? T::kHybridColumns : T::kVsColumns;
        // The width serves as the frame height too, so the cell picture must be a column of square
        // frames.
        const int cellSize = argb(T::kCellPicture).getWidth();
        for (int r = 0; r < rows; ++r)
        {
            const int lineY = box.y + T::kLineY + T::kCellHeight * r;
            // The row's value is a bit mask with one bit per column. Mask 5 has bits 0 and 2 set,
            // so columns 0 and 2 show frame 1 and the others frame 0. kAllowedMasks decides in the
            // same way whether a column has a cell at all.
            const int mask = (int)value(T::kFirstMaskParameter + r);
            for (int c = 0; c < columns; ++c)
                if ((T::kAllowedMasks[r] >> c & 1) != 0)
                    blit(T::kCellPicture, box.x + T::kLineX + 3 + T::kCellWidth * c, lineY + 2, cellSize, cellSize, mask >> c & 1,
                         true);
            const DisplayRow& amount = kDisplayStyles[T::kAmountStyle];
            const int ax = box.x + T::kAmountX;
            text(displayText(T::kFirstAmountParameter + r), {ax, lineY, ax + amount.width, lineY + amount.height},
                 amount.fontSize, amount.color, amount.alignment);
        }
    }

    // Members are initialised in this order, so image must stay ahead of the context that draws on
    // it.
    juce::Image image;
    CDrawContext context;
    const ControlsArt::Pictures& pictures;
    ProgramRecord program;
    std::map<int, juce::Image> converted;
};

} // namespace

juce::Image ControlsArt::dress(const juce::Image& background, int mode, const Pictures& pictures)
{
    Dresser dresser(background, pictures);
    // Mode 1 draws the VS controls and mode 2 both sets; any other number falls through to the
    // Van5 controls alone.
    if (mode == 1)
        dresser.vs(false);
    else if (mode == 2)
    {
        // In the combined layout the Van5 controls come second and lie on top where the two sets
        // overlap.
        dresser.vs(true);
        dresser.van5();
    }
    else
        dresser.van5();
    return dresser.finished();
}
