#pragma once

#include "gui/framework/AComponent.h"

class CBitmap;

// A component that shows one picture of the bitmap cache, opaque or with its transparent
// colour; its size follows the picture.
class ABitmap : public AComponent
{
public:
    ABitmap(CBitmap* bitmap, bool transparent);
    ABitmap(int resourceId, bool transparent);

    void setBitmap(int resourceId);
    void draw(CDrawContext* context, int ox, int oy) override;
    void drawRect(CDrawContext* context, int ox, int oy, const CRect& update) override;
    void setVisible(bool state) override;

private:
    void takeSize();

    CBitmap* bitmap;
    bool transparent;
    bool shown = true;
};
