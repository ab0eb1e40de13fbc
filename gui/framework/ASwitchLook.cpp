/*
 * Collects a switch's strip, optional second picture and frame layout, and sets the key colour on
 * both pictures. The strip's height decides whether it has a disabled frame: 3 frames of 20 need
 * 60, so a strip of 80 has one.
 */
#include "gui/framework/ASwitchLook.h"

#include "gui/framework/LookColors.h"
#include "platform/vstgui/CBitmap.h"

ASwitchLook::ASwitchLook(CBitmap* strip, int frameWidth, int frameHeight, int frameCount, bool transparent,
                         CBitmap* second)
    : strip(strip), second(second), frameWidth(frameWidth), frameHeight(frameHeight), frameCount(frameCount),
      transparent(transparent),
      disabledFrame(strip != nullptr && strip->getHeight() > frameHeight * frameCount)
{
    if (strip != nullptr)
        strip->setTransparentColor(kLookKeyColor);
    if (second != nullptr)
        second->setTransparentColor(kLookKeyColor);
}
