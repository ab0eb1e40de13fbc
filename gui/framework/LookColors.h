#pragma once

#include "platform/vstgui/CColor.h"

// The colour key of the looks' pictures: pure green is not painted.
inline constexpr CColor kLookKeyColor {0, 255, 0, 0};
