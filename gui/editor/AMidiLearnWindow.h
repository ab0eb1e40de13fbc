#pragma once

#include "gui/framework/AButtonListener.h"
#include "gui/framework/AButtonLook.h"
#include "gui/framework/AWindow.h"

#include <memory>

class AButton;
class AMidiLearnPanel;
class CBitmap;

// The "MIDI Control Setup" window: a title bar with a close button above the learn panel of one
// parameter. It stays open over transient popups; closing it takes it off its owner panel and
// stops its parameter being the learn target. Whoever opened it deletes it.
class AMidiLearnWindow : public AWindow, public AButtonListener
{
public:
    AMidiLearnWindow(InstrumentInterface* model, int parameter, int minimumParameter, int maximumParameter);
    ~AMidiLearnWindow() override;

    void drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha) override;
    bool isTransient() override { return false; }
    void buttonPressed(AButton* button, long buttons) override;
    void buttonReleased(AButton* button) override;
    void close();

    AMidiLearnPanel* getPanel() const { return panel.get(); }
    AButton* getCloseButton() const { return closeButton.get(); }

    static constexpr int kPanelX = 4;
    static constexpr int kPanelY = 16;
    static constexpr int kBackgroundBitmap = 99005;
    static constexpr int kCloseBitmap = 99004;
    static constexpr int kCloseSize = 12;
    // Windows open right of and below a control up to these window positions, else left of or
    // above it.
    static constexpr int kRightLimit = 500;
    static constexpr int kBelowLimit = 160;

private:
    std::unique_ptr<AMidiLearnPanel> panel;
    CBitmap* background;
    AButtonLook closeLook;
    std::unique_ptr<AButton> closeButton;
};

// A learn window beside the component (right of it up to window x 500, below it up to window
// y 160), opened as a popup of the component's parent panel; the click that opened it does not
// also act on the component. The caller owns the window.
AMidiLearnWindow* openMidiLearnWindowNear(InstrumentInterface* model, AComponent* component, int parameter,
                                          int minimumParameter, int maximumParameter);
// A learn window at the point (in the panel's coordinates), opened as that panel's popup when a
// panel is given. The caller owns the window.
AMidiLearnWindow* openMidiLearnWindowAt(InstrumentInterface* model, APanel* panel, const CPoint& where,
                                        int parameter, int minimumParameter, int maximumParameter);
