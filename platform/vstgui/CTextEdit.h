#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CDrawContext.h"

#include <memory>
#include <string>

class CFontDesc;

namespace juce
{
class TextEditor;
}

// A line of text the user may edit. It edits only while it has the focus: taking the focus
// opens a JUCE text editor over it, showing the text where draw puts it; Return keeps the typed
// text and tells the listener, while Escape and losing the focus close the editor and keep the
// old text. A text set while the user edits never replaces what is being typed: it is what the
// view shows when the edit ends without Return.
class CTextEdit : public CControl
{
public:
    CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text = nullptr,
              CBitmap* background = nullptr);
    ~CTextEdit() override;

    void setText(const char* text);
    // Copies the text into buffer (at most 256 bytes with the terminating zero).
    void getText(char* buffer) const;
    const std::string& getText() const { return text; }

    void setFont(CFontDesc* newFont);
    void setFontColor(const CColor& color) { fontColor = color; }
    void setBackColor(const CColor& color) { backColor = color; }
    void setHoriAlign(CHoriTxtAlign align) { horiAlign = align; }

    void takeFocus() override;
    void looseFocus() override;
    bool isEditing() const { return editing; }
    // The JUCE editor while the text is being edited, else null.
    juce::TextEditor* getPlatformControl() const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    bool removed(CView* parent) override;

private:
    void commit();
    void cancel();
    void closeEditor();

    std::string text;
    std::unique_ptr<juce::TextEditor> editor;
    CFontDesc* font = nullptr;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CHoriTxtAlign horiAlign = kCenterText;
    bool editing = false;
};
