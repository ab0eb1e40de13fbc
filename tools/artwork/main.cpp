// vanthor-artwork: draws the editor's pictures and writes them as PNG with the source that embeds
// them in the plug-in library.
//
//     vanthor-artwork <output folder>

#include "tools/artwork/ArtworkGenerator.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try
    {
        const auto report = ArtworkGenerator::run(argv[1]);
        std::printf("%d pictures, %zu bytes of PNG; drawn in %.2f s, encoded in %.2f s\n", report.pictures, report.pngBytes,
                    report.drawSeconds, report.encodeSeconds);
        return 0;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "vanthor-artwork: %s\n", e.what());
        return 1;
    }
}
