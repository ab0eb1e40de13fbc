#pragma once

#include "gui/framework/AComponent.h"
#include "gui/framework/AParameterReceptor.h"

class CBitmap;
class InstrumentInterface;

// One row of the modulation matrix: a cell per destination column that the row may route to,
// lit when the row's integer mask parameter has that column's bit. A click on an allowed cell
// writes the mask with the bit flipped; the cells follow the parameter's echo.
class MatrixLine : public AComponent, public AParameterReceptor
{
public:
    MatrixLine(InstrumentInterface* model, int maskParameter, int allowedMask, int columns);
    ~MatrixLine() override;

    void draw(CDrawContext* context, int ox, int oy) override;
    bool onMouseDown(int px, int py, long buttons) override;

    void parameterChanged(int /*index*/, float /*value*/) override {}
    void intParameterChanged(int index, int value) override;
    void setHighlight(float /*state*/) override {}

    int getMask() const { return mask; }
    bool isAllowed(int column) const { return column >= 0 && column < columns && (allowed >> column & 1) != 0; }

private:
    InstrumentInterface* model;
    int maskParameter;
    int allowed;
    int mask;
    int columns;
    CBitmap* cell;
    int cellSize;
};
