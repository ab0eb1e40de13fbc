#pragma once

// The vector joystick's 61 handle pictures cover the mix diamond in 11 bands across the display
// square, from its top corner to its bottom corner; band k holds kCells[k] pictures from left to
// right, starting at picture kFirst[k], and its middle picture is kCentre[k] places in.
struct VanthorJoyLayout
{
    static constexpr int kBands = 11;
    static constexpr int kPictures = 61;
    static constexpr int kWidth = 109;
    static constexpr int kHeight = 116;
    static constexpr int kCells[kBands] = {1, 3, 5, 7, 9, 11, 9, 7, 5, 3, 1};
    static constexpr int kFirst[kBands] = {0, 1, 4, 9, 16, 25, 36, 45, 52, 57, 60};
    static constexpr int kCentre[kBands + 1] = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 0};
};
