#include "gui/editor/ToolbarTextEdit.h"

ToolbarTextEdit::ToolbarTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text)
    : CTextEdit(size, listener, tag, text)
{
}

void ToolbarTextEdit::takeFocus()
{
    beingEdited = true;
    CTextEdit::takeFocus();
}

void ToolbarTextEdit::looseFocus()
{
    beingEdited = false;
    CTextEdit::looseFocus();
}
