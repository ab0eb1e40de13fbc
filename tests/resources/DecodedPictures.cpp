/*
 * Decodes a picture at its first request and keeps it; map entries never move, so references
 * handed out stay valid.
 */
#include "tests/resources/DecodedPictures.h"

const juce::Image& DecodedPictures::get(int id)
{
    static std::map<int, juce::Image> decoded;
    auto found = decoded.find(id);
    if (found == decoded.end())
    {
        const auto png = resources::findBitmap(id);
        found = decoded.emplace(id, juce::ImageFileFormat::loadFrom(png.data, png.size)).first;
    }
    return found->second;
}
