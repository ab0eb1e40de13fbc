#pragma once

#include "gui/framework/Transform2D.h"

#include <algorithm>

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

    // An eighth of a turn, and the scales that shrink the turned unit square into the display
    // square and enlarge a movement back.
    static constexpr float kEighthTurn = 0.785379f;
    static constexpr float kShrink = 0.70710677f;
    static constexpr float kEnlarge = 1.4142135f;

    // The picture that shows the handle at the values (x, y), each 0..1: the values on the
    // display square are very nearly ((X + Y) / 2, (Y - X) / 2 + 0.5), across and down.
    static int pictureFor(float x, float y)
    {
        static const Transform2D display = [] {
            Transform2D transform;
            transform.setRotation(-kEighthTurn, 0.5f, 0.5f, kShrink);
            return transform;
        }();
        float across = 0.0f;
        float down = 0.0f;
        display.apply(x, y, across, down);
        const int band = std::clamp((int)(down * (float)kBands), 0, kBands);
        const int shown = std::min(band, kBands - 1);
        const int place = kCentre[band] + (int)((across - 0.5f) * (float)kBands);
        return kFirst[shown] + std::clamp(place, 0, kCells[shown] - 1);
    }
};
