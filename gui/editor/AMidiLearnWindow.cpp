/*
 * Frames a learn panel with a title bar and a close button, and offers two functions that create
 * and place such a window. The close button reports to the window, which takes itself off its
 * owner and then has the panel give up the learn target. Closing does not delete anything; the
 * window lives until whoever opened it deletes it.
 */
#include "gui/editor/AMidiLearnWindow.h"

#include "gui/editor/AMidiLearnPanel.h"
#include "gui/framework/AAssignableComponent.h"
#include "gui/framework/AButton.h"
#include "gui/framework/BitmapCache.h"
#include "gui/framework/ControlSupport.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFontDesc.h"

namespace
{

constexpr int kTitleWidth = 132;
constexpr int kTitleFontSize = 12;

} // namespace

AMidiLearnWindow::AMidiLearnWindow(InstrumentInterface* model, int parameter, int minimumParameter,
                                   int maximumParameter)
    : AWindow(model, model != nullptr ? model->getGuiInterface() : nullptr),
      panel(std::make_unique<AMidiLearnPanel>(model, parameter, minimumParameter, maximumParameter)),
      background(BitmapCache::getTransparentBitmap(kBackgroundBitmap)),
      closeLook(BitmapCache::getTransparentBitmap(kCloseBitmap), 13, 13, nullptr, nullptr),
      closeButton(std::make_unique<AButton>(&closeLook, model))
{
    // The panel sets its size in its constructor, so it can be measured here: 272 + 2 x 4 = 280
    // wide and 94 + 16 + 4 = 114 high.
    width = panel->getWidth() + 2 * kPanelX;
    height = panel->getHeight() + kPanelY + kPanelX;
    panel->setPosition(kPanelX, kPanelY);
    closeButton->setBounds(width - 16, 2, kCloseSize, kCloseSize);
    closeButton->setListener(this);
    add(panel.get());
    add(closeButton.get());
}

// Defined here because the unique_ptr members need the complete panel and button types, which the
// header only declares.
AMidiLearnWindow::~AMidiLearnWindow() = default;

// The title belongs to the window's face, so the close button repainted over the bar keeps it.
void AMidiLearnWindow::drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int)
{
    // Without the bitmap the title is still drawn.
    if (background != nullptr)
        background->drawTransparent(context, rect, offset);
    const int ox = rect.left - offset.h;
    const int oy = rect.top - offset.v;
    context->setFontColor(kWhiteCColor);
    context->setFont(kNormalFontSmall, kTitleFontSize, kNormalFace);
    context->drawString("MIDI Control Setup", {ox, oy, ox + kTitleWidth, oy + kPanelY}, false, kCenterText);
}

void AMidiLearnWindow::buttonPressed(AButton* button, long)
{
    if (button == closeButton.get())
        close();
}

void AMidiLearnWindow::buttonReleased(AButton*)
{
}

void AMidiLearnWindow::close()
{
    // The window still exists after this call, so its panel can be used on the next line.
    ControlSupport::closePopup(this);
    panel->clearLearnTarget();
}

AMidiLearnWindow* openMidiLearnWindowNear(InstrumentInterface* model, AComponent* component, int parameter,
                                          int minimumParameter, int maximumParameter)
{
    auto* window = new AMidiLearnWindow(model, parameter, minimumParameter, maximumParameter);
    // With no component to sit beside, the window is returned without being placed or opened; that
    // is left to the caller.
    if (component == nullptr)
        return window;
    ControlSupport::openPopupBeside(*component, *window, AMidiLearnWindow::kRightLimit,
                                    AMidiLearnWindow::kBelowLimit);
    // Controls of other types give null here and are left unmarked.
    if (auto* control = dynamic_cast<AAssignableComponent*>(component))
        control->markMoved();
    return window;
}

AMidiLearnWindow* openMidiLearnWindowAt(InstrumentInterface* model, APanel* panel, const CPoint& where,
                                        int parameter, int minimumParameter, int maximumParameter)
{
    auto* window = new AMidiLearnWindow(model, parameter, minimumParameter, maximumParameter);
    // Placed first, so the popup opens where it belongs. Without a panel it is only placed.
    window->setPosition(where.h, where.v);
    if (panel != nullptr)
        panel->openPopup(window);
    return window;
}
