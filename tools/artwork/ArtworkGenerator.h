#pragma once

#include <string>

// Draws every picture of the table, checks its size, encodes the pictures as PNG on all cores,
// writes them to <folder>/png/<id>.png and writes <folder>/BitmapData.cpp, which embeds them.
class ArtworkGenerator
{
public:
    struct Report
    {
        int pictures = 0;
        std::size_t pngBytes = 0;
        double drawSeconds = 0.0;
        double encodeSeconds = 0.0;
    };

    static Report run(const std::string& folder);
};
