#pragma once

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
};
