#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CRect.h"

#include <cstdint>

// Small stateless helpers of the editor and its component framework; safe on any thread.

// Wall-clock milliseconds since 1970-01-01 00:00 UTC. Not monotonic: callers compare the
// difference of two readings and clamp what they compute from it.
int64_t getTimeMs();

// Fills the colour in the order red, green, blue, alpha (each 0..255) and returns it.
CColor& makeColor(CColor& color, int red, int green, int blue, int alpha);

// Grows a to the union of a and b. An empty rectangle (right <= left or bottom <= top) adds
// nothing, and an empty a takes b as it is.
void rectUnion(CRect& a, const CRect& b);
