/*
 * Builds a tab page from the positions in TabPagesLayout: a column of source choices, then the
 * routing switches.
 */
#include "gui/editor/AudioMatrix.h"

#include "gui/editor/TabPagesLayout.h"

namespace
{

constexpr int kMatrixSwitchLook = 2;

} // namespace

AudioMatrix::AudioMatrix(InstrumentInterface* model, GuiInterface* looks) : TabPage(model, looks, kBackground)
{
    using L = TabPagesLayout;
    // Choice i edits the i-th consecutive parameter and sits i steps down.
    for (int i = 0; i < L::kSourceChoices; ++i)
        addChoice(i, L::kFirstSourceParameter + i, L::kSourceX, L::kSourceY + L::kSourceStep * i, L::kSourceWidth,
                  L::kSourceHeight);
    for (const PageControl& control : L::kRoutingSwitches)
        addSwitch(kMatrixSwitchLook, control.parameter, control.x, control.y);
}
