/*
 * Turns four segment times and five levels into a curve in world units, and mouse drags on its
 * points back into parameter writes. Changes arrive in parameterChanged, which refreshes the
 * cached point positions and loop mode that drawing relies on. A press stores its position and the
 * point's values, and the drag computes from these until release clears the selection. Points
 * count from 1 to 5 in the selection but from 0 to 4 in the arrays.
 */
#include "gui/editor/EnvEditor.h"

#include "gui/editor/EnvEditorLayout.h"
#include "gui/framework/APanel.h"
#include "gui/framework/BitmapCache.h"
#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CButtonState.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kXMin = EnvEditorLayout::kWorldXMin;
constexpr float kXMax = EnvEditorLayout::kWorldXMax;
constexpr float kYMin = EnvEditorLayout::kWorldYMin;
constexpr float kYMax = EnvEditorLayout::kWorldYMax;

constexpr CColor kViewColor {255, 255, 255, 0};
constexpr CColor kTrackColor {75, 75, 75, 0};
constexpr CColor kThumbColor {175, 175, 175, 0};
constexpr CColor kSpareColor {125, 125, 125, 0};
constexpr CColor kZoomMarkerColor {200, 200, 200, 0};
constexpr CColor kCornerColor {0, 0, 0, 255};

constexpr CColor kCurveColor {233, 255, 254, 255};
constexpr CColor kCompactCurveColor {157, 167, 176, 255};
constexpr CColor kCompactFrameColor {66, 74, 82, 255};
constexpr CColor kDropColor {157, 167, 176, 127};
constexpr CColor kLoopColor {226, 112, 53, 255};

// Nearest-point picking reaches 0.1 world units (squared distance 0.01).
constexpr float kPickDistance = 0.01f;
// A release shorter or flatter than this is a straight line.
constexpr float kCurveMinimum = 0.02f;
// The P4 handle sits this far right of its point, clear of the release's end.
constexpr float kLastHandleShift = 0.05f;
constexpr float kLoopEndY = 1.1f;
constexpr float kLoopStartY = 1.15f;
constexpr float kCompactLoopEndY = 1.07f;
constexpr int kBackAndForth = 4;

} // namespace

EnvEditor::EnvEditor(InstrumentInterface* model, GuiInterface* looks, int width, int height,
                     const int (&rates)[kRates], const int (&levels)[kLevels], int loopParameter)
    : ScrollablePane(width, height, kXMin, kXMax, kYMin, kYMax, 0, 0, kViewColor, kTrackColor, kThumbColor, kSpareColor,
                     kZoomMarkerColor, kCornerColor),
      model(model), looks(looks), loopEnd(BitmapCache::getTransparentBitmap(EnvEditorLayout::kLoopEndMarker)),
      loopStart(BitmapCache::getTransparentBitmap(EnvEditorLayout::kLoopStartMarker)), loopParameter(loopParameter)
{
    setHorizontalZoom(1.0f);
    setVerticalZoom(1.0f);
    for (int i = 0; i < kLevels; ++i)
        handles[i] = BitmapCache::getTransparentBitmap(EnvEditorLayout::kFirstHandle + i);
    std::copy(std::begin(rates), std::end(rates), rateParameters);
    std::copy(std::begin(levels), std::end(levels), levelParameters);

    // Registers first, then loads the current value through the same path as later changes. A
    // parameter of -1 is skipped, which leaves its level at the initial 0.
    auto follow = [&](int parameter) {
        if (parameter < 0)
            return;
        looks->addReceptor(parameter, this);
        parameterChanged(parameter, model->getParameter(parameter));
    };
    for (const int parameter : rateParameters)
        follow(parameter);
    for (const int parameter : levelParameters)
        follow(parameter);
    follow(loopParameter);
    updatePoints();
    setWorld(width, height, kXMin, kXMax, kYMin, kYMax, 0, 0);
}

EnvEditor::~EnvEditor()
{
    looks->forgetReceptor(this);
}

void EnvEditor::updatePoints()
{
    // Rates 0.5, 0.25, 0.3 and 0.4 put the points at 0, 0.5, 0.75, 1.05 and 1.65, the last
    // including the 0.2 sustain gap. With rates up to 1 the end reaches 4.2, inside the world's
    // 4.32.
    float time = 0.0f;
    for (int i = 0; i < kLevels; ++i)
    {
        if (i > 0)
            time += rates[i - 1];
        if (i == kLevels - 1)
            time += kSustainGap;
        pointX[i] = time;
    }
}

void EnvEditor::parameterChanged(int index, float value)
{
    // The scan runs on after a match, so an index used in several places updates them all.
    for (int i = 0; i < kRates; ++i)
        if (index == rateParameters[i])
        {
            rates[i] = value;
            updatePoints();
        }
    for (int i = 0; i < kLevels; ++i)
        if (index == levelParameters[i])
            pointY[i] = value;
    if (index == loopParameter)
        loopMode = (int)value;
    invalidate();
}

int EnvEditor::pointAt(float wx, float wy) const
{
    int nearest = -1;
    float best = 0.0f;
    for (int i = 0; i < kLevels; ++i)
    {
        const float dx = wx - pointX[i];
        const float dy = wy - pointY[i];
        const float distance = dx * dx + dy * dy;
        if (nearest < 0 || distance < best)
        {
            nearest = i;
            best = distance;
        }
    }
    // best is a squared distance: 0.03 and 0.04 off gives 0.0025 and picks the point, while 0.1
    // off on both axes gives 0.02 and misses.
    return best > kPickDistance ? -1 : nearest + 1;
}

void EnvEditor::write(int parameter, float value)
{
    if (parameter >= 0)
        model->setParameter(parameter, std::clamp(value, 0.0f, 1.0f));
}

bool EnvEditor::pickPoint(float wx, float wy)
{
    const int k = pointAt(wx, wy);
    selected = k;
    if (k < 0)
        return false;
    // Point k has level k - 1 and the time of the segment ending at it, k - 2: P2 is k = 3 and
    // uses the third level and the second rate. P0 has no time.
    const int level = levelParameters[k - 1];
    const int rate = k > 1 ? rateParameters[k - 2] : -1;
    if (rate >= 0)
        write(rate, model->getParameter(rate));
    if (level >= 0)
        write(level, model->getParameter(level));
    pressTime = k > 1 ? rates[k - 2] : 0.0f;
    pressLevel = pointY[k - 1];
    return true;
}

void EnvEditor::learnAt(float wx, float wy, long buttons)
{
    const int k = pointAt(wx, wy);
    if (k < 0)
        return;
    // Learning pairs a point with the time of the segment that leaves it, one point away from
    // the pairing of dragging.
    const int level = levelParameters[k - 1];
    const int rate = k <= kRates ? rateParameters[k - 1] : -1;
    // P4 has no segment leaving it, so even a right-button or shift press there falls back to its
    // level; where that is missing too, nothing is learnt.
    const bool wantsTime = (buttons & (kRButton | kShift)) != 0 && rate >= 0;
    const int parameter = wantsTime ? rate : level;
    if (parameter < 0)
        return;
    if (APanel* panel = getParentPanel())
        model->openMidiLearnWindowAt(panel, {panel->getWidth(), panel->getHeight()}, parameter);
    model->startLearning(parameter);
}

bool EnvEditor::onWorldMouseDown(float wx, float wy, long buttons)
{
    dragFactor = (buttons & (kRButton | kShift)) != 0 ? kFineFactor : kNormalFactor;
    if (model->isLearning())
        learnAt(wx, wy, buttons);
    // A control press only reports if a point is near; it starts no drag and leaves the selection
    // alone.
    if ((buttons & kControl) != 0)
        return pointAt(wx, wy) > 0;
    pressX = wx;
    pressY = wy;
    return pickPoint(wx, wy);
}

bool EnvEditor::onWorldMouseDrag(float wx, float wy)
{
    if (selected < 1)
        return false;
    // Measured from the press rather than the previous move, so clamping at 0 or 1 loses nothing
    // when the mouse comes back. A fine drag of 0.5 from time 0.3 gives 0.5 / 5 + 0.3 = 0.4.
    const float nx = (wx - pressX) / dragFactor + pressTime;
    const float ny = (wy - pressY) / dragFactor + pressLevel;
    if (selected > 1)
        write(rateParameters[selected - 2], nx);
    write(levelParameters[selected - 1], ny);
    return false;
}

bool EnvEditor::onWorldMouseUp(float, float, long)
{
    if (selected < 0)
        return false;
    selected = -1;
    return true;
}

bool EnvEditor::onWorldMouseHover(float, float, long)
{
    return true;
}

void EnvEditor::drawWorld(float, float, float, float, int, int)
{
    const float dropTo = compact ? 0.0f : kYMin;
    if (compact)
    {
        setFrameColor(kCompactFrameColor);
        drawWorldRect(-0.05f, 1.02f, 4.2f, 0.0f, false);
    }
    setFrameColor(compact ? kCompactCurveColor : kCurveColor);
    moveTo(pointX[0], pointY[0]);
    for (int i = 1; i < kRates; ++i)
        lineTo(pointX[i], pointY[i]);
    // Leaves the drawing position at the sustain's end, where drawRelease's straight case
    // continues with a bare lineTo.
    lineTo(pointX[3] + kSustainGap, pointY[3]);
    drawRelease();

    setFrameColor(kDropColor);
    for (int i = 1; i < kLevels; ++i)
        drawWorldLine(pointX[i], pointY[i], pointX[i], dropTo);

    if (!compact)
        for (int i = 0; i < kLevels; ++i)
        {
            // Picking uses the unshifted point, so the shift has to stay below the 0.1 pick reach
            // for a press on the handle's centre to hit.
            const float hx = i == kLevels - 1 ? pointX[i] + kLastHandleShift : pointX[i];
            const int frame = selected == i + 1 ? 1 : 0;
            drawWorldBitmap(handles[i], frame, EnvEditorLayout::kHandleSize, EnvEditorLayout::kHandleSize, hx, pointY[i]);
        }
    drawLoopMarkers();
}

void EnvEditor::drawRelease()
{
    // From a sustain end at (1, 0.8) to P4 at (1.4, 0.2) the ellipse spans x 1 to 1.8 and y 1.4 to
    // 0.2, and the quarter drops steeply, then flattens into P4. A rising release swaps the arc's
    // end points so that it runs the same way round.
    const float sx = pointX[3] + kSustainGap;
    const float l3 = pointY[3];
    const float ex = pointX[4];
    const float l4 = pointY[4];
    if (ex - sx < kCurveMinimum || std::fabs(l4 - l3) < kCurveMinimum)
    {
        lineTo(ex, l4);
        return;
    }
    // A quarter of the ellipse centred at (P4.x, L3) through the sustain's end and P4.
    if (l3 > l4)
        drawWorldArc(sx, 2.0f * l3 - l4, 2.0f * ex - sx, l4, sx, l3, ex, l4);
    else
        drawWorldArc(sx, l4, 2.0f * ex - sx, 2.0f * l3 - l4, ex, l4, sx, l3);
}

void EnvEditor::drawLoopMarkers()
{
    if (loopMode < 1 || loopMode > 6)
        return;
    // Modes 1 to 3 loop from P0, P1 or P2 to P3, and 4 to 6 repeat these starts back and forth:
    // mode 5 gives (5 - 1) % 3 = 1, so P1 to P3 with both lines.
    const int from = (loopMode - 1) % 3;
    const float startX = pointX[from];
    const float endX = pointX[3];
    const bool backAndForth = loopMode >= kBackAndForth;
    setFrameColor(kLoopColor);
    drawWorldLine(startX, compact ? kCompactLoopEndY : kLoopEndY, endX, compact ? kCompactLoopEndY : kLoopEndY);
    if (backAndForth)
        drawWorldLine(startX, kLoopStartY, endX, kLoopStartY);
    if (compact)
        return;
    drawWorldBitmap(loopEnd, 0, -1, -1, endX, kLoopEndY);
    if (backAndForth)
        drawWorldBitmap(loopStart, 0, -1, -1, startX, kLoopStartY);
}
