/*
 * Intersects two rectangles edge by edge, with one fixed result for an empty input.
 */
#include "gui/framework/RectIntersect.h"

#include <algorithm>

CRect rectIntersect(const CRect& a, const CRect& b)
{
    if (a.isEmpty() || b.isEmpty())
        return kEmptyRect;
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
