#pragma once

#include "gui/framework/AComponent.h"
#include "gui/framework/AParameterReceptor.h"
#include "platform/vstgui/CControlListener.h"

#include <string>

class ADisplayStyle;
class ATextEditListener;
class CFrame;
class CTextEdit;
class InstrumentInterface;

// Places the drawing layer's native text edit over the component tree. The tree cannot paint
// it: the native view is added to the editor's frame and kept at the component's window
// position on every draw. In format 0 the confirmed text goes to the listener; in formats 1
// and 2 it is read as a whole or real number and written to the parameter.
class ATextEdit : public AComponent, public CControlListener, public AParameterReceptor
{
public:
    enum Format
    {
        kListenerFormat = 0,
        kIntegerFormat = 1,
        kRealFormat = 2,
    };

    ATextEdit(ADisplayStyle* style, InstrumentInterface* model, int parameter);
    ~ATextEdit() override;

    void draw(CDrawContext* context, int ox, int oy) override;
    void setVisible(bool state) override;

    void setListener(ATextEditListener* newListener) { listener = newListener; }
    // The native view takes the focus on the next draw.
    void requestFocus() { focusRequested = true; }
    bool isFocusRequested() const { return focusRequested; }
    void setText(const std::string& text);
    std::string getText() const;
    void setFormat(int newFormat);
    CTextEdit* getNativeView() const { return native; }

    // CControlListener: the user confirmed the text.
    void valueChanged(CControl* control) override;
    void parameterChanged(int index, float value) override;
    void setHighlight(float) override {}

private:
    // The editor's frame while this component is in a tree with one.
    CFrame* currentCFrame();
    void detachNative();

    InstrumentInterface* model;
    int parameter;
    ADisplayStyle* style;
    CTextEdit* native;
    ATextEditListener* listener = nullptr;
    CFrame* cframe = nullptr;
    bool focusRequested = false;
    bool shown = true;
    int format = kListenerFormat;
};
