/*
 * Draws a line of text and, during an edit, lays a JUCE text editor over it. takeFocus builds that
 * editor on first use, loads the stored text, font and colours into it and sets the editing flag.
 * An edit ends in commit, which takes over the typed text, or in cancel, which leaves the stored
 * text alone, and both go through closeEditor. The flag ties these together: it is cleared before
 * the editor is taken off screen, so a callback raised on the way finds no edit to end.
 */
#include "platform/vstgui/CTextEdit.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

namespace
{

constexpr size_t kTextBufferSize = 256;
// Opacity of the text colour behind selected text.
constexpr float kSelectionAlpha = 0.3f;

} // namespace

CTextEdit::CTextEdit(const CRect& size, CControlListener* listener, long tag, const char* text, CBitmap* background)
    : CControl(size, listener, tag, background), text(text != nullptr ? text : "")
{
    setFont(kSystemFont);
}

CTextEdit::~CTextEdit()
{
    // With the flag cleared, commit and cancel do nothing should destroying the editor raise one
    // of its callbacks.
    editing = false;
    editor.reset();
    setFont(nullptr);
}

void CTextEdit::setText(const char* newText)
{
    text = newText != nullptr ? newText : "";
    // Only marks the view, so several changes before the frame's next idle cost one redraw.
    setDirty();
}

void CTextEdit::getText(char* buffer) const
{
    if (buffer == nullptr)
        return;
    // One byte is kept for the zero: a text of 300 bytes is cut to 255 and the zero goes into
    // buffer[255]. The buffer's size is not passed in, so the caller must provide room for 256
    // bytes.
    const size_t length = std::min(text.size(), kTextBufferSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = 0;
}

void CTextEdit::setFont(CFontDesc* newFont)
{
    exchangeReference(font, newFont);
}

juce::TextEditor* CTextEdit::getPlatformControl() const
{
    // The editor object is kept between edits, so the flag and not the pointer tells whether one
    // is open.
    return editing ? editor.get() : nullptr;
}

void CTextEdit::takeFocus()
{
    CFrame* frame = getFrame();
    // Without the editing test, a second call during an edit would load the stored text over what
    // is being typed.
    if (editing || frame == nullptr)
        return;
    if (editor == nullptr)
    {
        editor = std::make_unique<juce::TextEditor>();
        editor->setBorder({});
        editor->setIndents(0, 0);
        editor->onReturnKey = [this] { commit(); };
        editor->onEscapeKey = [this] { cancel(); };
        // After Return this does no harm: commit has ended the edit before hiding the editor takes
        // its focus away.
        editor->onFocusLost = [this] { cancel(); };
    }
    // The text stays where draw puts it, in the view's colours; the caret and the selection are
    // drawn in the text colour so that they show on any background.
    editor->setFont(CFontDesc::makeFont(font->getName(), font->getSize(), font->getStyle()));
    editor->setJustification(horiAlign == kLeftText    ? juce::Justification::centredLeft
                             : horiAlign == kRightText ? juce::Justification::centredRight
                                                       : juce::Justification::centred);
    const juce::Colour textColour(fontColor.red, fontColor.green, fontColor.blue);
    editor->setColour(juce::TextEditor::textColourId, textColour);
    editor->setColour(juce::TextEditor::highlightedTextColourId, textColour);
    editor->setColour(juce::TextEditor::highlightColourId, textColour.withAlpha(kSelectionAlpha));
    editor->setColour(juce::CaretComponent::caretColourId, textColour);
    editor->setColour(juce::TextEditor::backgroundColourId, juce::Colour(backColor.red, backColor.green, backColor.blue));
    editor->setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor->setText(juce::String::fromUTF8(text.c_str()), false);
    // The editor becomes a child of the frame's component, not of this view's container, so it
    // needs frame coordinates.
    const CRect area = getFrameRect();
    editor->setBounds(area.left, area.top, area.width(), area.height());
    // Set before the editor is shown and focused, so that a callback from those calls already sees
    // an open edit.
    editing = true;
    frame->getComponent()->addAndMakeVisible(*editor);
    editor->selectAll();
    // JUCE expects a component to be showing when it grabs the keyboard focus.
    if (frame->getComponent()->isShowing())
        editor->grabKeyboardFocus();
}

void CTextEdit::looseFocus()
{
    cancel();
}

void CTextEdit::commit()
{
    if (!editing)
        return;
    text = editor->getText().toStdString();
    closeEditor();
    // Comes last, when the new text is stored and the edit is closed, so the listener sees the
    // finished state.
    notifyListener();
}

void CTextEdit::cancel()
{
    if (editing)
        closeEditor();
}

void CTextEdit::closeEditor()
{
    editing = false;
    // The editor may be the caller (a key or focus callback), so it is only taken off screen;
    // it is deleted with this view.
    editor->setVisible(false);
    if (juce::Component* parent = editor->getParentComponent())
        parent->removeChildComponent(editor.get());
    // The focus is given up only if this view still holds it; another view that has taken it
    // meanwhile keeps it.
    if (CFrame* frame = getFrame(); frame != nullptr && frame->getFocusView() == this)
        frame->setFocusView(nullptr);
    invalid();
}

void CTextEdit::draw(CDrawContext* context)
{
    if (background != nullptr)
        background->draw(context, size);
    else
    {
        context->setFillColor(backColor);
        context->fillRect(size);
    }
    context->setFont(font);
    context->setFontColor(fontColor);
    context->drawString(text.c_str(), size, false, horiAlign);
}

CMouseEventResult CTextEdit::onMouseDown(CPoint& /*where*/, const long& buttons)
{
    // Declining lets the container offer the click to the views beneath.
    if ((buttons & kLButton) == 0)
        return kMouseEventNotHandled;
    if (CFrame* frame = getFrame())
    {
        takeFocus();
        frame->setFocusView(this);
    }
    // This ends the container's search, but it is not kMouseEventHandled, so the container does
    // not record the view for the moves and the up that follow.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool CTextEdit::removed(CView* parent)
{
    // Must come before the base call: closeEditor needs the frame to release the focus, and
    // CView::removed clears that link.
    cancel();
    return CControl::removed(parent);
}
