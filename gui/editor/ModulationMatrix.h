#pragma once

#include "gui/editor/TabPage.h"

#include <vector>

class MatrixHighlight;
class MatrixLine;

// The modulation matrix page: a row of cells per source line (mask parameters 194 + row) with
// the line's amount beside it, over the hover crosshair. The VS page has 8 rows of 15 columns
// (picture 1013), the Hybrid page 11 rows of 24 (picture 1011).
class ModulationMatrix : public TabPage
{
public:
    ModulationMatrix(InstrumentInterface* model, GuiInterface* looks, int backgroundId, int rows, int columns);

    // Creates the crosshair first (under the rows, offered the mouse last), then each row with
    // its amount display.
    void buildRows();

    MatrixHighlight* getHighlight() const { return highlight; }
    MatrixLine* getLine(int row) const;

private:
    int rows;
    int columns;
    MatrixHighlight* highlight = nullptr;
    std::vector<MatrixLine*> lines;
};
