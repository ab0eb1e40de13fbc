/*
 * Helpers that read the wall clock, fill a colour in place and grow one rectangle to cover
 * another.
 */
#include "plugin/GuiUtilities.h"

#include "platform/os/Clock.h"

#include <algorithm>

namespace
{

bool isEmpty(const CRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

int64_t getTimeMs()
{
    return os::wallClockMs();
}

CColor& makeColor(CColor& color, int red, int green, int blue, int alpha)
{
    color.red = (unsigned char)red;
    color.green = (unsigned char)green;
    color.blue = (unsigned char)blue;
    color.alpha = (unsigned char)alpha;
    return color;
}

void rectUnion(CRect& a, const CRect& b)
{
    // An empty rectangle must not pull the edges: joining 0,0,0,0 with 10,10,20,20 gives the
    // latter, not 0,0,20,20.
    if (isEmpty(a))
    {
        a = b;
        return;
    }
    if (isEmpty(b))
    {
        return;
    }
    a.left = std::min(a.left, b.left);
    a.top = std::min(a.top, b.top);
    a.right = std::max(a.right, b.right);
    a.bottom = std::max(a.bottom, b.bottom);
}
