/*
 * Draws a fixed-size tooltip box with one line of text inset from its edges; the name is copied
 * once at construction.
 */
#include "gui/framework/ANamePopup.h"

#include "gui/framework/PopupBox.h"

ANamePopup::ANamePopup(const std::string& name) : name(name)
{
    width = kWidth;
    height = kHeight;
}

void ANamePopup::draw(CDrawContext* context, int ox, int oy)
{
    PopupBox::drawBox(context, {ox, oy, ox + width - 1, oy + height - 1});
    PopupBox::drawLine(context, name, {ox + 4, oy + 3, ox + width - 8, oy + 17}, false);
}
