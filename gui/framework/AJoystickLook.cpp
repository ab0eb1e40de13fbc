/*
 * Collects the bitmaps and measurements a joystick is drawn with, and prepares the handle strip.
 */
#include "gui/framework/AJoystickLook.h"

#include "gui/framework/LookColors.h"
#include "platform/vstgui/CBitmap.h"

AJoystickLook::AJoystickLook(CBitmap* background, CBitmap* handleStrip, CBitmap* shadow, int width, int height,
                             int originX, int originY, int handleWidth, int handleHeight, int travelX, int travelY,
                             int spare)
    : background(background), handleStrip(handleStrip), shadow(shadow), width(width), height(height),
      originX(originX), originY(originY), travelX(travelX), travelY(travelY), handleWidth(handleWidth),
      handleHeight(handleHeight), spare(spare)
{
    // The key colour is set on the bitmap itself, so other users of the same strip get it too.
    if (handleStrip != nullptr)
        handleStrip->setTransparentColor(kLookKeyColor);
}
