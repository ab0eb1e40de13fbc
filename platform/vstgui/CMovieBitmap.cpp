/*
 * Shows the frame of a vertical strip that is nearest to the value.
 */
#include "platform/vstgui/CMovieBitmap.h"

#include "platform/vstgui/CBitmap.h"

#include <algorithm>

CMovieBitmap::CMovieBitmap(const CRect& size, CControlListener* listener, long tag, int frameCount,
                           int heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), frameCount(std::max(frameCount, 1)),
      heightOfOneImage(heightOfOneImage), offset(offset)
{
    setMouseEnabled(false);
}

void CMovieBitmap::draw(CDrawContext* context)
{
    if (background == nullptr)
        return;
    // Adding 0.5 rounds to the nearest frame: with 5 frames, 0.6 gives 2.9 and so frame 2. The
    // constructor keeps frameCount at 1 or more, so the upper limit never falls below 0.
    const int frame = std::clamp((int)(std::clamp(value, 0.0f, 1.0f) * (float)(frameCount - 1) + 0.5f), 0,
                                 frameCount - 1);
    background->draw(context, size, {offset.h, offset.v + frame * heightOfOneImage});
}

CMouseEventResult CMovieBitmap::onMouseDown(CPoint& /*where*/, const long& /*buttons*/)
{
    return kMouseEventNotHandled;
}
