#pragma once

#include "gui/framework/AComponent.h"

#include <cstdint>

class CBitmap;

// The two-digit seven-segment display of the classic program section. Each digit position has
// its own strip of 12 pictures: 0 all dark, 1..10 the digits 0..9, 11 only the bottom bar, so a
// digit value d shows picture d + 1 (-1 dark, 10 the bottom bar). It can blink: 250 ms dark,
// 750 ms lit.
class VanthorLCD : public AComponent
{
public:
    static constexpr int kLeftStrip = 450;
    static constexpr int kRightStrip = 451;
    static constexpr int kPictures = 12;
    static constexpr int kDark = -1;
    static constexpr int kBottomBar = 10;

    VanthorLCD();

    void setLeftDigit(int digit);
    void setRightDigit(int digit);
    int getLeftDigit() const { return leftDigit; }
    int getRightDigit() const { return rightDigit; }
    void setBlinking(bool on);

    void drawRect(CDrawContext* context, int ox, int oy, const CRect& update) override;
    void draw(CDrawContext* context, int ox, int oy) override;
    void idle() override;

private:
    enum BlinkState
    {
        kBlinkOff,
        kBlinkDark,
        kBlinkLit
    };

    CBitmap* leftStrip;
    CBitmap* rightStrip;
    int leftWidth;
    int leftDigit = 0;
    int rightDigit = 0;
    BlinkState blinkState = kBlinkOff;
    int64_t phaseStart = 0;
};
