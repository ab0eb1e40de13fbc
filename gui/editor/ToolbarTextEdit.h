#pragma once

#include "platform/vstgui/CTextEdit.h"

#include <string>

// A name field of the toolbar: a text edit that shows a name, with the modified mark before it
// when asked, and knows while it holds the keyboard focus. Editing starts from the name itself.
class ToolbarTextEdit : public CTextEdit
{
public:
    ToolbarTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text);

    // While the field is being edited the name waits, and the field shows it when the edit ends.
    void showName(const std::string& name, bool marked);

    void takeFocus() override;
    void looseFocus() override;
    bool isBeingEdited() const { return beingEdited; }

private:
    std::string name;
    bool beingEdited = false;
};
