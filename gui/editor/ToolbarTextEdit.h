#pragma once

#include "platform/vstgui/CTextEdit.h"

// A name field of the toolbar: a text edit that knows while it holds the keyboard focus.
class ToolbarTextEdit : public CTextEdit
{
public:
    ToolbarTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text);

    void takeFocus() override;
    void looseFocus() override;
    bool isBeingEdited() const { return beingEdited; }

private:
    bool beingEdited = false;
};
