#include "gui/editor/ToolbarTextEdit.h"

ToolbarTextEdit::ToolbarTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text)
    : CTextEdit(size, listener, tag, text), name(text != nullptr ? text : "")
{
}

void ToolbarTextEdit::showName(const std::string& newName, bool marked)
{
    name = newName;
    setText((marked ? "* " + name : name).c_str());
}

void ToolbarTextEdit::takeFocus()
{
    beingEdited = true;
    // The edit opens on the bare name; the field's own text, mark and all, is what it shows again
    // when the edit ends.
    const std::string shown = getText();
    setText(name.c_str());
    CTextEdit::takeFocus();
    setText(shown.c_str());
}

void ToolbarTextEdit::looseFocus()
{
    beingEdited = false;
    CTextEdit::looseFocus();
}
