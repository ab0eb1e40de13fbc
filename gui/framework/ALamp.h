#pragma once

#include "gui/framework/AComponent.h"

#include <cstdint>

class InstrumentInterface;
struct ASwitchLook;

// A lamp showing one frame of a switch look's strip per state. Once lit it stays lit at least
// 100 ms after the last non-zero state, so a short flash is still seen.
class ALamp : public AComponent
{
public:
    explicit ALamp(ASwitchLook* look);
    // With a model the lamp follows the model's lamp state on every tick.
    ALamp(ASwitchLook* look, InstrumentInterface* model, int lampIndex);

    void draw(CDrawContext* context, int ox, int oy) override;
    void idle() override;

    void setState(int newState);
    int getState() const { return state; }
    void setLook(ASwitchLook* newLook);

    static constexpr int kMinimumLitTime = 100;

private:
    ASwitchLook* look;
    InstrumentInterface* model = nullptr;
    int lampIndex = 0;
    int state = 0;
    bool offPending = false;
    int64_t litUntil = 0;
};
