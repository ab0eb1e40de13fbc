#pragma once

// One row of the picture table: the whole strip's size, its frame count and whether it is drawn
// with the pure-green colour key.
namespace resources
{

struct BitmapInfo
{
    int id = 0;
    int width = 0;
    int height = 0;
    int frames = 1;
    bool keyed = false;

    int frameHeight() const { return height / frames; }
};

} // namespace resources
