/*
 * Turns the pointer position into a matrix cell and draws two lines through it, repainting
 * whenever the pointer moves or leaves.
 */
#include "gui/editor/MatrixHighlight.h"

#include "gui/editor/TabPagesLayout.h"
#include "gui/framework/APanel.h"
#include "platform/vstgui/CDrawContext.h"

namespace
{

// Where the first cell's box starts inside the highlight.
constexpr int kGridX = 3;
constexpr int kGridY = 7;
constexpr CColor kCrosshair {226, 112, 53, 255};

} // namespace

void MatrixHighlight::draw(CDrawContext* context, int ox, int oy)
{
    if (column < 0 || row < 0)
        return;
    context->setFrameColor(kCrosshair);
    const int lineY = oy + kGridY + TabPagesLayout::kCellHeight * row + 5;
    context->moveTo({ox, lineY});
    context->lineTo({ox + width - 6, lineY});
    const int lineX = ox + kGridX + TabPagesLayout::kCellWidth * column + 6;
    context->moveTo({lineX, oy});
    context->lineTo({lineX, oy + height - 5});
}

bool MatrixHighlight::onMouseHover(int px, int py, long /*buttons*/)
{
    // Integer division truncates toward zero, so a margin narrower than a cell still counts as
    // column 0; the same goes for the row.
    column = (px - kGridX) / TabPagesLayout::kCellWidth;
    row = (py - kGridY) / TabPagesLayout::kCellHeight;
    invalidateWithParent();
    return true;
}

bool MatrixHighlight::onMouseExit(int /*px*/, int /*py*/, long /*buttons*/)
{
    // Negative indices are what draw tests for to leave the crosshair out.
    column = -1;
    row = -1;
    invalidateWithParent();
    return true;
}

void MatrixHighlight::invalidateWithParent()
{
    invalidate();
    // draw paints no background, so the panel must repaint to remove the previous lines.
    if (APanel* panel = getParentPanel())
        panel->invalidate();
}
