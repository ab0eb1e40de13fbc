#pragma once

// A colour of the editor's drawing layer: 8-bit red, green, blue and alpha (255 is opaque).
struct CColor
{
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    unsigned char alpha = 255;
};
