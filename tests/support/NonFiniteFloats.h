#pragma once

#include <limits>

// The float values that are no finite number, which hosts and files may still hand over.
inline constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
inline constexpr float kInf = std::numeric_limits<float>::infinity();
