/*
 * Lays out the matrix page: a crosshair layer, then for each row a line of cells and its amount
 * display. The constructor only stores the dimensions, so the page has no rows until buildRows has
 * run. Call that once, as each call adds another set of children.
 */
#include "gui/editor/ModulationMatrix.h"

#include "gui/editor/MatrixHighlight.h"
#include "gui/editor/MatrixLine.h"
#include "gui/editor/TabPagesLayout.h"
#include "gui/framework/ADisplayValue.h"
#include "gui/framework/GuiInterface.h"

ModulationMatrix::ModulationMatrix(InstrumentInterface* model, GuiInterface* looks, int backgroundId, int rows, int columns)
    : TabPage(model, looks, backgroundId), rows(rows), columns(columns)
{
}

void ModulationMatrix::buildRows()
{
    using L = TabPagesLayout;
    highlight = new MatrixHighlight();
    highlight->setBounds(L::kHighlightX, L::kHighlightY, columns * L::kCellWidth + 3, rows * L::kCellHeight + 7);
    add(highlight);
    for (int r = 0; r < rows; ++r)
    {
        const int y = L::kLineY + L::kCellHeight * r;
        // Row r ties three things by the same offset: its mask parameter, its allowed mask and its
        // amount parameter. Row 2, for instance, edits mask 196.
        auto* line = new MatrixLine(model, L::kFirstMaskParameter + r, L::kAllowedMasks[r], columns);
        line->setBounds(L::kLineX, y, L::kLineWidth, L::kCellHeight);
        add(line);
        lines.push_back(line);
        auto* amount = new ADisplayValue(looks->getDisplayStyle(L::kAmountStyle), model, L::kFirstAmountParameter + r, 0, true);
        amount->setPosition(L::kAmountX, y);
        add(amount);
    }
}

// Gives null for a row outside the range, and for any row before buildRows.
MatrixLine* ModulationMatrix::getLine(int row) const
{
    return row >= 0 && row < static_cast<int>(lines.size()) ? lines[static_cast<size_t>(row)] : nullptr;
}
