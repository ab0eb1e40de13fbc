#pragma once

#include "platform/vstgui/CView.h"

class CBitmap;
class CControlListener;

// A view with a value (0..1 unless its range says otherwise), a tag and a listener told of the
// user's changes. Controls never send host edit gestures of their own.
class CControl : public CView
{
public:
    CControl(const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr);
    ~CControl() override;

    virtual void setValue(float newValue) { value = newValue; }
    virtual float getValue() const { return value; }
    void setMin(float newMin) { minimum = newMin; }
    float getMin() const { return minimum; }
    void setMax(float newMax) { maximum = newMax; }
    float getMax() const { return maximum; }
    // Keeps the value inside min..max.
    void bounceValue();

    void setTag(long newTag) { tag = newTag; }
    long getTag() const { return tag; }
    void setListener(CControlListener* newListener) { listener = newListener; }
    CControlListener* getListener() const { return listener; }

    // The bitmap is remembered while the control holds it.
    virtual void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    // Dirty also when the value changed since the last draw.
    void setDirty(bool state = true) override;
    bool isDirty() const override;

protected:
    // Tells the listener; the value changed under the user's hand.
    void notifyListener();

    CControlListener* listener;
    long tag;
    CBitmap* background = nullptr;
    float value = 0.0f;
    float drawnValue = 0.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
};
