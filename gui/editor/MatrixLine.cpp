/*
 * Shows one integer parameter as a row of cells and flips its bits on clicks, taking the new mask
 * from the parameter's notification.
 */
#include "gui/editor/MatrixLine.h"

#include "gui/editor/TabPagesLayout.h"
#include "gui/framework/BitmapCache.h"
#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CBitmap.h"

// cellSize is read from cell, so cell must stay declared before it in the class.
MatrixLine::MatrixLine(InstrumentInterface* model, int maskParameter, int allowedMask, int columns)
    : model(model), maskParameter(maskParameter), allowed(allowedMask), mask(model->getIntParameter(maskParameter)),
      columns(columns), cell(BitmapCache::getTransparentBitmap(TabPagesLayout::kCellPicture)), cellSize(cell->getWidth())
{
    if (GuiInterface* registry = model->getGuiInterface())
        registry->addReceptor(maskParameter, this);
}

MatrixLine::~MatrixLine()
{
    if (GuiInterface* registry = model->getGuiInterface())
        registry->removeReceptor(maskParameter, this);
}

void MatrixLine::draw(CDrawContext* context, int ox, int oy)
{
    for (int c = 0; c < columns; ++c)
    {
        if (!isAllowed(c))
            continue;
        const int left = ox + 3 + TabPagesLayout::kCellWidth * c;
        const int top = oy + 2;
        // The picture holds the unlit frame above the lit one. Mask 5 lights columns 0 and 2.
        const int frame = (mask >> c & 1) != 0 ? 1 : 0;
        cell->drawTransparent(context, {left, top, left + cellSize, top + cellSize}, {0, frame * cellSize});
    }
}

bool MatrixLine::onMouseDown(int px, int /*py*/, long /*buttons*/)
{
    const int c = px / TabPagesLayout::kCellWidth;
    if (c >= columns)
        return false;
    if (isAllowed(c))
    {
        // Clicking column 1 with mask 5 writes 7. The member mask is left alone until
        // intParameterChanged brings the value.
        model->setIntParameter(maskParameter, mask ^ (1 << c));
        invalidate();
    }
    return true;
}

void MatrixLine::intParameterChanged(int /*index*/, int value)
{
    mask = value;
    invalidate();
}
