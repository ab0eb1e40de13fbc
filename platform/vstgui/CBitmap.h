#pragma once

#include "platform/vstgui/CBaseObject.h"
#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CPoint.h"
#include "platform/vstgui/CRect.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <mutex>

class CDrawContext;

// A picture: one of the plug-in's embedded pictures by id, or an image made in code. Never
// fails: an id without a picture gives an empty 0 x 0 bitmap that draws nothing.
//
// An embedded picture knows its size from the start but is decoded only when its pixels are
// first needed, so a window pays only for the pictures it shows. Bitmaps may be shared by
// editors on several threads: the decoding happens once.
class CBitmap : public CBaseObject
{
public:
    explicit CBitmap(int resourceId);
    explicit CBitmap(const juce::Image& picture);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getResourceId() const { return resourceId; }
    bool isLoaded() const { return width > 0 && height > 0; }
    // Whether the pixels have been decoded yet.
    bool isDecoded() const { return decoded.load(std::memory_order_acquire); }
    // The pixels, decoded on the first call.
    const juce::Image& getImage() const;

    // The pixels from offset of the picture into rect (exclusive right and bottom), one for
    // one. draw lays them over the context with their own alpha (opaque pictures are copied);
    // drawTransparent leaves out the pixels of the transparent colour; drawAlphaBlend also
    // scales every pixel's alpha by alpha (0..255).
    void draw(CDrawContext* context, const CRect& rect, const CPoint& offset = {});
    void drawTransparent(CDrawContext* context, const CRect& rect, const CPoint& offset = {});
    void drawAlphaBlend(CDrawContext* context, const CRect& rect, const CPoint& offset = {}, unsigned char alpha = 128);

    // The colour key of drawTransparent, compared on red, green and blue; may change at any
    // time. Without one, drawTransparent draws as draw.
    void setTransparentColor(const CColor& color);
    CColor getTransparentColor() const { return transparentColor; }
    bool hasTransparentColor() const { return keyed; }

private:
    int resourceId = -1;
    int width = 0;
    int height = 0;
    mutable juce::Image image;
    mutable std::atomic<bool> decoded {false};
    mutable std::mutex decoding;
    CColor transparentColor {0, 255, 0, 0};
    bool keyed = false;
};
