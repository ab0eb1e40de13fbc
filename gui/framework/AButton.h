#pragma once

#include "gui/framework/AComponent.h"

#include <cstdint>
#include <memory>
#include <string>

class AButtonListener;
class ANamePopup;
class InstrumentInterface;
struct AButtonLook;

// A push button not bound to a parameter: it tells its listener when it is pressed and
// released, shows state 0 or 1 (and optionally a variant row of its picture), may be momentary
// (state 1 only while held), and shows its name in a small popup after hovering.
class AButton : public AComponent
{
public:
    // The model is only asked whether popups on hover are wanted; both may be null.
    AButton(AButtonLook* look, InstrumentInterface* model);
    ~AButton() override;

    void draw(CDrawContext* context, int ox, int oy) override;
    void idle() override;
    bool onMouseHover(int px, int py, long buttons) override;
    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;
    bool onMouseExit(int px, int py, long buttons) override;

    virtual void showNamePopup();
    virtual void hideNamePopup();

    void setListener(AButtonListener* newListener) { listener = newListener; }
    void setState(int newState);
    int getState() const { return state; }
    AButtonLook* getLook() const { return look; }
    void setMomentary(bool state) { momentary = state; }
    bool isMomentary() const { return momentary; }
    void setVariant(int newVariant);
    int getVariant() const { return variant; }
    void setName(const std::string& text) { name = text; }
    const std::string& getName() const { return name; }
    ANamePopup* getNamePopup() const { return namePopup.get(); }

    // The name follows the pointer along a row of buttons: a hover within this many
    // milliseconds of the last name popup closing shows the next name at once.
    static constexpr int kFollowInterval = 50;
    static constexpr int kHoverDelay = 1000;

private:
    AButtonLook* look;
    int state = 0;
    AButtonListener* listener = nullptr;
    std::string name;
    std::unique_ptr<ANamePopup> namePopup;
    InstrumentInterface* model;
    int64_t hoverStart = 0;
    bool momentary = false;
    int variant = -1;
};
