#pragma once

// A point of the editor's drawing layer in pixels: h across, v down.
struct CPoint
{
    int h = 0;
    int v = 0;

    CPoint& offset(int dh, int dv)
    {
        h += dh;
        v += dv;
        return *this;
    }

    bool operator==(const CPoint&) const = default;
};
