#pragma once

#include "platform/vstgui/CDrawContext.h"

class CFrame;

// A drawing context that owns its image: views paint into it, then it is copied to the screen.
class COffscreenContext : public CDrawContext
{
public:
    COffscreenContext(CFrame* frame, int width, int height, const CColor& background = kBlackCColor);

    // Copies the pixels from srcOffset of this image into destRect of dest (in dest's
    // coordinates, inside its clip), one for one.
    void copyFrom(CDrawContext* dest, const CRect& destRect, const CPoint& srcOffset = {});

    CFrame* getFrame() const { return frame; }

private:
    CFrame* frame;
};
