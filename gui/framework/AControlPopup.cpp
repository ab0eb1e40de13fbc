/*
 * Sizes a small text box for one or two parameters and fills it with names and values read from
 * the model. The texts are fetched anew on each draw, so refresh just has to invalidate the popup.
 */
#include "gui/framework/AControlPopup.h"

#include "gui/framework/AChoice.h"
#include "gui/framework/InstrumentInterface.h"
#include "gui/framework/PopupBox.h"

AControlPopup::AControlPopup(InstrumentInterface* model, int parameter, int secondParameter, AChoice* routeSource,
                             AChoice* routeDestination)
    : AWindow(model, nullptr), parameter(parameter), secondParameter(secondParameter), routeSource(routeSource),
      routeDestination(routeDestination)
{
    width = kWidth;
    // A negative second parameter means none; the taller box holds the third line, which ends 41
    // pixels down.
    height = secondParameter >= 0 ? kHeightWithSecond : kHeight;
}

void AControlPopup::draw(CDrawContext* context, int ox, int oy)
{
    PopupBox::drawBox(context, {ox, oy, ox + kWidth - 1, oy + height - 1});
    if (model == nullptr)
        return;
    const auto line = [&](int index) { return CRect {ox + 4, oy + 2 + 13 * index, ox + width - 8, oy + 15 + 13 * index}; };
    if (secondParameter < 0)
    {
        // The route title needs both choices; with one missing the parameter's own name is shown.
        const std::string title = routeSource != nullptr && routeDestination != nullptr
                                      ? std::string(routeSource->getSelectedText()) + " -> "
                                            + routeDestination->getSelectedText()
                                      : model->getParameterName(parameter);
        PopupBox::drawLine(context, title, line(0), true);
        const std::string value = model->getParameterDisplay(parameter);
        if (!value.empty())
            PopupBox::drawLine(context, value, line(1), false);
        return;
    }
    PopupBox::drawLine(context, model->getParameterName(parameter), line(0), true);
    PopupBox::drawLine(context, model->getParameterDisplay(parameter), line(1), false);
    PopupBox::drawLine(context,
                       model->getParameterName(secondParameter) + " : " + model->getParameterDisplay(secondParameter)
                           + " (right click)",
                       line(2), false);
}
