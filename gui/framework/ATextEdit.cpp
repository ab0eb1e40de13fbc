/*
 * Keeps a native text edit in step with a component and, if there is one, a parameter. Drawing
 * adds the native view to the editor's frame and moves it into place; hiding or destroying the
 * component takes it out again. Confirmed text arrives in valueChanged, and parameter changes are
 * written back as text by parameterChanged, with format choosing the conversion in both
 * directions. The component holds one reference to the view for its whole life, and the frame gets
 * another while the view is inside it.
 */
#include "gui/framework/ATextEdit.h"

#include "gui/framework/ADisplayStyle.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/ATextEditListener.h"
#include "gui/framework/DecimalText.h"
#include "gui/framework/GuiInterface.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CTextEdit.h"

// A negative parameter or a null model leaves the edit unregistered. Without a style it gets no
// size here.
ATextEdit::ATextEdit(ADisplayStyle* style, InstrumentInterface* model, int parameter)
    : model(model), parameter(parameter), style(style),
      native(new CTextEdit({0, 0, 0, 0}, this, 0, "", style != nullptr ? style->bitmap : nullptr))
{
    native->setFont(kNormalFontSmall);
    native->setFontColor(kWhiteCColor);
    native->setBackColor(kBlackCColor);
    if (style != nullptr)
    {
        width = style->width;
        height = style->height;
    }
    if (parameter >= 0 && model != nullptr)
        if (GuiInterface* registry = model->getGuiInterface())
            registry->addReceptor(parameter, this);
}

ATextEdit::~ATextEdit()
{
    // The view leaves the frame and the overlay list before the component's own reference is given
    // up, so native is still valid for these calls.
    detachNative();
    if (AFrame* aframe = getFrame())
        aframe->removeOverlayView(native);
    native->forget();
}

CFrame* ATextEdit::currentCFrame()
{
    AFrame* aframe = getFrame();
    return aframe != nullptr ? aframe->getCFrame() : nullptr;
}

// The editor's frame holds a reference of its own while the native view is in it, so whichever
// of the two goes first, the other never sees a deleted view.
void ATextEdit::detachNative()
{
    // The isChild test keeps the references paired: the frame's one is dropped only if the view is
    // really there.
    CFrame* frame = currentCFrame();
    if (frame != nullptr && frame->isChild(native))
        frame->removeView(native, true);
}

void ATextEdit::draw(CDrawContext*, int, int)
{
    CFrame* frame = currentCFrame();
    // A hidden edit stays out of the frame, even when a redraw reaches it before it leaves the tree.
    if (frame == nullptr || !shown)
        return;
    cframe = frame;
    if (!frame->isChild(native))
    {
        // This reference is for the frame; detachNative gives it back through the true passed to
        // removeView.
        native->remember();
        frame->addView(native);
    }
    const int wx = getAbsoluteX(true);
    const int wy = getAbsoluteY(true);
    // The native view lies outside the component tree, so it needs window coordinates, set anew on
    // each draw because a parent may have moved.
    native->setViewSize({wx, wy, wx + width, wy + height});
    // The focus waits until the view is in the frame and placed. The request is cleared after use,
    // so later draws do not take the focus again.
    if (focusRequested)
    {
        native->takeFocus();
        frame->setFocusView(native);
        focusRequested = false;
    }
}

void ATextEdit::setVisible(bool state)
{
    // Stored even without a frame: a later draw then knows whether to add the view.
    shown = state;
    AFrame* aframe = getFrame();
    if (aframe != nullptr)
    {
        if (state)
        {
            aframe->addOverlayView(native);
            CFrame* frame = aframe->getCFrame();
            if (frame != nullptr && !frame->isChild(native))
            {
                native->remember();
                frame->addView(native);
            }
        }
        else
        {
            aframe->removeOverlayView(native);
            detachNative();
        }
    }
    invalidate();
}

void ATextEdit::setText(const std::string& text)
{
    native->setText(text.c_str());
}

std::string ATextEdit::getText() const
{
    return native->getText();
}

void ATextEdit::setFormat(int newFormat)
{
    // The shown text is rebuilt at once from the parameter, since the same value reads differently
    // in each format; listener format leaves it empty.
    format = newFormat;
    if (parameter >= 0 && model != nullptr)
        parameterChanged(parameter, model->getParameter(parameter));
}

void ATextEdit::valueChanged(CControl*)
{
    // Listener format never touches the parameter, even when one is set.
    if (format == kListenerFormat)
    {
        if (listener != nullptr)
            listener->textEntered(this);
        return;
    }
    if (parameter < 0 || model == nullptr || (format != kIntegerFormat && format != kRealFormat))
        return;
    const std::string typed = getText();
    // In integer format, typing 12 writes 12.0 to the model; the value goes in as typed, without
    // being scaled or limited here.
    const double value = format == kIntegerFormat ? static_cast<double>(DecimalText::parseInteger(typed))
                                                  : DecimalText::parseLeading(typed);
    // 0 (also any text that is not a number) is refused: the model's value shows again.
    if (value != 0.0)
        model->setParameter(parameter, static_cast<float>(value));
    else
        parameterChanged(parameter, model->getParameter(parameter));
}

void ATextEdit::parameterChanged(int, float value)
{
    // The cast drops the fraction, so 2.9 shows as 2.
    if (format == kIntegerFormat)
        native->setText(std::to_string(static_cast<int>(value)).c_str());
    else if (format == kRealFormat)
        native->setText(DecimalText::formatFixed2(value).c_str());
    else
        native->setText("");
}
