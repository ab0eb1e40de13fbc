#pragma once

// A colour of the editor's drawing layer: 8-bit red, green, blue and alpha (255 is opaque).
// The drawing primitives paint every colour opaque; the alpha only travels with the value.
struct CColor
{
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
    unsigned char alpha = 255;

    bool operator==(const CColor&) const = default;

    // Colour keys compare on red, green and blue only.
    bool sameRgb(const CColor& other) const
    {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

inline constexpr CColor kBlackCColor {0, 0, 0, 255};
inline constexpr CColor kWhiteCColor {255, 255, 255, 255};
