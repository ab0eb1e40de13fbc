#pragma once

#include "gui/framework/AComponent.h"

// The crosshair under the matrix rows: a line along the hovered row and one down the hovered
// column, drawn in the accent colour while the pointer is over the grid.
class MatrixHighlight : public AComponent
{
public:
    void draw(CDrawContext* context, int ox, int oy) override;
    bool onMouseHover(int px, int py, long buttons) override;
    bool onMouseExit(int px, int py, long buttons) override;

    int getColumn() const { return column; }
    int getRow() const { return row; }

private:
    void invalidateWithParent();

    int column = -1;
    int row = -1;
};
