#pragma once

#include "platform/vstgui/CPoint.h"

#include <algorithm>

// A rectangle of the editor's drawing layer in pixels; right and bottom lie just outside it.
struct CRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const
    {
        return right - left;
    }

    int height() const
    {
        return bottom - top;
    }

    bool isEmpty() const
    {
        return right <= left || bottom <= top;
    }

    CRect& offset(int dh, int dv)
    {
        left += dh;
        right += dh;
        top += dv;
        bottom += dv;
        return *this;
    }

    // Moves the rectangle so that its top-left corner lies at (x, y), keeping its size.
    CRect& moveTo(int x, int y)
    {
        return offset(x - left, y - top);
    }

    bool pointInside(const CPoint& where) const
    {
        return where.h >= left && where.h < right && where.v >= top && where.v < bottom;
    }

    // Shrinks the rectangle to its common part with other (empty when they do not meet).
    CRect& bound(const CRect& other)
    {
        left = std::max(left, other.left);
        top = std::max(top, other.top);
        right = std::max(left, std::min(right, other.right));
        bottom = std::max(top, std::min(bottom, other.bottom));
        return *this;
    }

    bool operator==(const CRect&) const = default;
};
