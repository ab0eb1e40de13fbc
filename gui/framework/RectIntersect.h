#pragma once

#include "platform/vstgui/CRect.h"

// The empty rectangle of the widget code; any rectangle with left >= right or top >= bottom
// counts as empty.
inline constexpr CRect kEmptyRect {-1, -1, -1, -1};

// The common part of a and b: empty when either is empty, otherwise (max of the lefts, max of
// the tops, min of the rights, min of the bottoms), itself empty when they do not overlap.
CRect rectIntersect(const CRect& a, const CRect& b);
