/*
 * Passes mouse events on to the panel so that its children can react, then reports them as handled
 * whatever the panel answered, so none goes on to what lies beneath. Windows count as transient
 * unless a subclass overrides isTransient.
 */
#include "gui/framework/AWindow.h"

// Such a window has neither model nor looks, so its contents must not rely on them.
AWindow::AWindow() : APanel(nullptr, nullptr)
{
}

AWindow::AWindow(InstrumentInterface* model, GuiInterface* looks) : APanel(model, looks)
{
}

void AWindow::drawBackground(CDrawContext*, const CRect&, const CPoint&, int)
{
}

bool AWindow::onMouseHover(int px, int py, long buttons)
{
    APanel::onMouseHover(px, py, buttons);
    return true;
}

bool AWindow::onMouseDrag(int px, int py, long buttons)
{
    APanel::onMouseDrag(px, py, buttons);
    return true;
}

bool AWindow::onMouseDown(int px, int py, long buttons)
{
    APanel::onMouseDown(px, py, buttons);
    return true;
}

bool AWindow::onMouseUp(int px, int py, long buttons)
{
    APanel::onMouseUp(px, py, buttons);
    return true;
}

bool AWindow::isTransient()
{
    return true;
}

void AWindow::onOpen()
{
}

void AWindow::windowHook()
{
}
