#pragma once

// A rectangle of a layout table: position in the holding panel's pixels and size.
struct LayoutBox
{
    int x;
    int y;
    int width;
    int height;

    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
};
