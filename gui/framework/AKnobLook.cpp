/*
 * Stores a knob strip's frame geometry, puts the rotation centre at half the frame size (a
 * 41-pixel width gives 20), and sets the transparent key colour on the bitmaps it is handed.
 */
#include "gui/framework/AKnobLook.h"

#include "gui/framework/LookColors.h"
#include "platform/vstgui/CBitmap.h"

AKnobLook::AKnobLook(CBitmap* strip, int frameWidth, int frameHeight, int frameCount, bool transparent,
                     CBitmap* overlay)
    : strip(strip), overlay(overlay), frameWidth(frameWidth), frameHeight(frameHeight), frameCount(frameCount),
      transparent(transparent), centerX(frameWidth / 2), centerY(frameHeight / 2)
{
    if (transparent && strip != nullptr)
        strip->setTransparentColor(kLookKeyColor);
    if (overlay != nullptr)
        overlay->setTransparentColor(kLookKeyColor);
}
