/*
 * Collects a slider's pictures and measures, and sets the key colour on the handle pictures so
 * that drawTransparent leaves their surroundings out. The horizontal, backgroundX and clickSteps
 * options keep their defaults until the owner sets them.
 */
#include "gui/framework/ASliderLook.h"

#include "gui/framework/LookColors.h"
#include "platform/vstgui/CBitmap.h"

ASliderLook::ASliderLook(CBitmap* background, CBitmap* handle, int width, int height, int handleRight,
                         int handleBottom, int handleLeft, int handleTop, int travel, int stepCount,
                         CBitmap* handleOverlay)
    : background(background), handle(handle), handleOverlay(handleOverlay), stepCount(stepCount), width(width),
      height(height), handleRight(handleRight), handleBottom(handleBottom), handleLeft(handleLeft),
      handleTop(handleTop), travel(travel)
{
    // Only the handle and its overlay need the key; the background is drawn opaque. Either may be
    // null.
    if (handle != nullptr)
        handle->setTransparentColor(kLookKeyColor);
    if (handleOverlay != nullptr)
        handleOverlay->setTransparentColor(kLookKeyColor);
}
