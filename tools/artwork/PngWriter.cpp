/*
 * Turns a JUCE image into PNG bytes in memory. encode owns the buffers and the libpng structs,
 * while writeRows drives libpng and has fillRow convert one line of pixels at a time. libpng hands
 * its output to appendBytes, which adds it to the vector that encode returns.
 */
#include "tools/artwork/PngWriter.h"

#include <png.h>

#include <stdexcept>

namespace
{

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    // The pointer is the address of encode's out vector, registered through png_set_write_fn; both
    // must keep the same type because the cast checks nothing.
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp)
{
}

void fillRow(const juce::Image::BitmapData& pixels, int y, bool alpha, std::vector<unsigned char>& row)
{
    auto* dst = row.data();
    for (int x = 0; x < pixels.width; ++x)
    {
        const auto* src = pixels.getPixelPointer(x, y);
        if (alpha)
        {
            // JUCE keeps ARGB colours multiplied by alpha, while PNG wants them plain: a stored
            // red of 64 at alpha 128 becomes about 127. The pixel is copied because unpremultiply
            // changes it in place and the image is only open for reading.
            auto p = *reinterpret_cast<const juce::PixelARGB*>(src);
            p.unpremultiply();
            *dst++ = p.getRed();
            *dst++ = p.getGreen();
            *dst++ = p.getBlue();
            *dst++ = p.getAlpha();
        }
        else
        {
            const auto* p = reinterpret_cast<const juce::PixelRGB*>(src);
            *dst++ = p->getRed();
            *dst++ = p->getGreen();
            *dst++ = p->getBlue();
        }
    }
}

// Kept apart from the objects with destructors: libpng reports errors by a jump back into here.
bool writeRows(png_structp png, png_infop info, const juce::Image::BitmapData& pixels, bool alpha,
               std::vector<unsigned char>& row)
{
    // setjmp gives 0 on the first pass; a later libpng error jumps back here with a nonzero value,
    // so it must run before the other libpng calls.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width), static_cast<png_uint_32>(pixels.height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < pixels.height; ++y)
    {
        fillRow(pixels, y, alpha, row);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    return true;
}

} // namespace

std::vector<unsigned char> PngWriter::encode(const juce::Image& image)
{
    std::vector<unsigned char> out;
    const bool alpha = image.hasAlphaChannel();
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    std::vector<unsigned char> row(static_cast<std::size_t>(image.getWidth()) * (alpha ? 4 : 3));

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info != nullptr)
    {
        png_set_write_fn(png, &out, appendBytes, flushNothing);
        written = writeRows(png, info, pixels, alpha, row);
    }
    // Runs after success and failure alike, and before the throw, so that the structs are released
    // on both paths.
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw std::runtime_error("PNG encoding failed");
    return out;
}
