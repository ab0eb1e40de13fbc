/*
 * Edits a path of points whose unit-square coordinates are shown turned by an eighth of a circle,
 * as a diamond. Parameter changes fill pathX and pathY, move the handles and send out four corner
 * shares. A press on a handle selects it and stores the starting values; drags then write
 * parameters through the model, and the release clears the selection and the shares.
 */
#include "gui/editor/MixerEnvEditor.h"

#include "gui/editor/EnvEditorLayout.h"
#include "gui/editor/MixerEnvPoint.h"
#include "gui/framework/APanel.h"
#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CButtonState.h"
#include "platform/vstgui/CDrawContext.h"

#include <algorithm>

namespace
{

// A quarter turn of the square to the diamond, to six digits.
constexpr float kQuarterAngle = 0.785379f;
constexpr float kHalfRoot = 0.7071068f;
constexpr float kRootTwo = 1.4142135f;
constexpr int kHandle = EnvEditorLayout::kHandleSize;
constexpr CColor kPathColor {255, 255, 255, 255};

} // namespace

MixerEnvEditor::MixerEnvEditor(InstrumentInterface* model, GuiInterface* looks) : model(model), looks(looks)
{
    // The inverse has the opposite angle and the reciprocal scale (0.7071 times 1.4142 is 1). Its
    // offsets are zero because it is applied to drag distances, not positions.
    forward.setRotation(-kQuarterAngle, 0.5f, 0.5f, kHalfRoot);
    inverse.setRotation(kQuarterAngle, 0.0f, 0.0f, kRootTwo);
}

MixerEnvEditor::~MixerEnvEditor()
{
    for (int i = 0; i < 2 * kPoints; ++i)
        looks->removeReceptor(EnvEditorLayout::kMixerFirstPoint + i, this);
}

// Points must be added in path order, since the place in the list selects the parameter pair. The
// list is filled before the two parameterChanged calls, which load the current values and can then
// place the handle.
void MixerEnvEditor::addPoint(MixerEnvPoint* point, int xParameter, int yParameter)
{
    points.push_back(point);
    looks->addReceptor(xParameter, this);
    looks->addReceptor(yParameter, this);
    parameterChanged(xParameter, model->getParameter(xParameter));
    parameterChanged(yParameter, model->getParameter(yParameter));
}

void MixerEnvEditor::parameterChanged(int index, float value)
{
    const int offset = index - EnvEditorLayout::kMixerFirstPoint;
    if (offset >= 0 && offset < 2 * kPoints)
    {
        // x and y alternate: offset 5 is the y of point 2.
        const int point = offset / 2;
        (offset % 2 == 0 ? pathX : pathY)[point] = value;
        updatePoint(point);
    }
    invalidate();
}

void MixerEnvEditor::handleOffset(int index, int& hx, int& hy) const
{
    float dx = 0.0f;
    float dy = 0.0f;
    forward.apply(pathX[index], pathY[index], dx, dy);
    // The handle's size is taken off so that its whole square fits inside the editor. The offset
    // is relative to the editor's corner; callers add their own origin.
    hx = (int)((float)(width - kHandle) * dx);
    hy = (int)((float)(height - kHandle) * dy);
}

void MixerEnvEditor::updatePoint(int index)
{
    if (index < 0 || index >= kPoints)
        return;
    if (index < (int)points.size())
    {
        int hx = 0;
        int hy = 0;
        handleOffset(index, hx, hy);
        points[index]->setPosition(x + hx, y + hy);
        points[index]->invalidate();
    }
    const float px = pathX[index];
    const float py = pathY[index];
    // Bilinear weights of the four corners, which add up to 1: x 0.25 and y 0.5 give 0.375, 0.125,
    // 0.125 and 0.375.
    notifyShares((1.0f - px) * (1.0f - py), px * (1.0f - py), px * py, (1.0f - px) * py);
}

void MixerEnvEditor::notifyShares(float a, float b, float c, float d)
{
    const float shares[] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        looks->parameterChanged(EnvEditorLayout::kFirstShare + i, shares[i]);
}

void MixerEnvEditor::pointPressed(int index, int px, int py, long buttons)
{
    dragFactor = (buttons & (kRButton | kShift)) != 0 ? kFineFactor : kNormalFactor;
    // With Control held only the drag factor is updated; the selection stays as it was.
    if ((buttons & kControl) != 0 || index < 0 || index >= kPoints)
        return;
    selected = index;
    pressX = px - x;
    pressY = py - y;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        points[i]->setSelected((int)i == index);
        points[i]->invalidate();
    }
    // Sends out the shares of the pressed point before any movement.
    updatePoint(index);
    pressValueX = pathX[index];
    pressValueY = pathY[index];
}

bool MixerEnvEditor::onMouseDown(int, int, long)
{
    return true;
}

bool MixerEnvEditor::onMouseDrag(int px, int py, long)
{
    if (selected < 0 || width <= 0 || height <= 0)
        return true;
    // Measured from the press, not from the last drag, so rounding and clamping do not build up. A
    // larger dragFactor gives a smaller change.
    const float dx = (float)(px - pressX) / ((float)width * dragFactor);
    const float dy = (float)(py - pressY) / ((float)height * dragFactor);
    float u = 0.0f;
    float v = 0.0f;
    inverse.apply(dx, dy, u, v);
    const float nx = std::clamp(pressValueX + u, 0.0f, 1.0f);
    const float ny = std::clamp(pressValueY + v, 0.0f, 1.0f);
    // The handle is not moved here; that happens in parameterChanged.
    model->setParameter(EnvEditorLayout::kMixerFirstPoint + 2 * selected, nx);
    model->setParameter(EnvEditorLayout::kMixerFirstPoint + 2 * selected + 1, ny);
    return true;
}

bool MixerEnvEditor::onMouseUp(int, int, long)
{
    if (selected >= 0 && selected < (int)points.size())
    {
        points[selected]->setSelected(false);
        points[selected]->invalidate();
    }
    selected = -1;
    // Real shares lie between 0 and 1, so -1 marks that no point is held.
    notifyShares(-1.0f, -1.0f, -1.0f, -1.0f);
    return true;
}

void MixerEnvEditor::draw(CDrawContext* context, int ox, int oy)
{
    if (APanel* panel = getParentPanel())
        panel->drawBackground(context, {ox, oy, ox + width, oy + height}, {x, y}, 255);
    context->setFrameColor(kPathColor);
    for (int i = 0; i < kPoints; ++i)
    {
        int hx = 0;
        int hy = 0;
        handleOffset(i, hx, hy);
        // Half the handle's size leads the path through the handles' centres.
        const CPoint at {ox + hx + kHandle / 2, oy + hy + kHandle / 2};
        if (i == 0)
            context->moveTo(at);
        else
            context->lineTo(at);
    }
}
