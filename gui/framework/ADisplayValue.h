#pragma once

#include "gui/framework/ADisplay.h"
#include "gui/framework/AParameterReceptor.h"
#include "gui/framework/ATextEditListener.h"

#include <cstdint>
#include <memory>

class ATextEdit;

// A parameter's value as text. Dragged up or down it changes the value (256 pixels for the whole
// range, 1024 fine); a second click within 500 ms opens a text entry over it, where the typed
// number becomes the value. It owns the text edit and takes it out of the tree with itself.
class ADisplayValue : public ADisplay, public AParameterReceptor, public ATextEditListener
{
public:
    ADisplayValue(ADisplayStyle* style, InstrumentInterface* model, int parameter, int unused, bool assignable);
    ~ADisplayValue() override;

    void loseFocus() override;
    bool onMouseDrag(int px, int py, long buttons) override;
    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;
    void setVisible(bool state) override;

    void parameterChanged(int index, float value) override;
    void setHighlight(float) override {}
    void textEntered(ATextEdit* textEdit) override;

    void openTextEntry();
    bool isEntryOpen() const { return entryOpen; }
    bool isDragActive() const { return dragActive; }
    ATextEdit* getTextEdit() const { return textEdit.get(); }
    float getValue() const { return value; }

    static constexpr float kDragRange = 256.0f;
    static constexpr float kFineDragRange = 1024.0f;
    static constexpr int kDoubleClickInterval = 500;

    // Parameters typed as -1..1 and stored as 0..1.
    static bool isBipolarEntry(int parameter);

private:
    InstrumentInterface* model;
    int parameter;
    float value;
    float startValue = 0.0f;
    int startY = 0;
    float activeDragRange = kDragRange;
    int64_t lastClickTime = 0;
    std::unique_ptr<ATextEdit> textEdit;
    bool entryOpen = false;
    bool dragActive = false;
};
