#pragma once

#include "soundmap/PresetMapData.h"
#include "soundmap/PresetMapRecord.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The map's background drawn the plain way, every preset over every pixel with the power
// computed: the drawing the map had before it was drawn in bands from a table, kept to hold the
// new one to, in the tests and beside it in the rebuild benchmark.
inline juce::Image plainMapPicture(const std::vector<PresetMapRecord>& records)
{
    constexpr int size = PresetMapData::kMapSize;
    std::vector<float> light(static_cast<std::size_t>(size) * size * 3);
    for (std::size_t i = 0; i < light.size(); i += 3)
    {
        light[i] = 0.1f;
        light[i + 1] = 0.2f;
        light[i + 2] = 0.1f;
    }
    for (const PresetMapRecord& r : records)
    {
        const juce::Colour colour = PresetMapRecord::getTypeColour(r.type);
        const float red = colour.getFloatRed(), green = colour.getFloatGreen(), blue = colour.getFloatBlue();
        float* triple = light.data();
        for (int row = 0; row < size; ++row)
        {
            const float dy = r.y - static_cast<float>(row);
            for (int column = 0; column < size; ++column, triple += 3)
            {
                const float dx = r.x - static_cast<float>(column);
                float weight = 40.0f - std::pow(dx * dx + dy * dy, 0.33f);
                if (!(weight >= 0.0f))
                    weight = 0.0f;
                triple[0] += red * weight;
                triple[1] += green * weight;
                triple[2] += blue * weight;
            }
        }
    }
    float largest = 0.0f;
    float smallest = 1.0e7f;
    for (const float v : light)
    {
        largest = std::max(largest, v);
        smallest = std::min(smallest, v);
    }
    juce::Image image(juce::Image::RGB, size, size, false);
    const float scale = largest > smallest ? 215.0f / (largest - smallest) : 0.0f;
    const auto toByte = [&](float v) {
        return static_cast<juce::uint8>(std::clamp(static_cast<int>((v - smallest) * scale + 40.0f), 0, 255));
    };
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    const float* triple = light.data();
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column, triple += 3)
            pixels.setPixelColour(column, row, juce::Colour(toByte(triple[0]), toByte(triple[1]), toByte(triple[2])));
    return image;
}

// The largest difference of one channel of one pixel between two pictures of the same size, and
// where it is.
struct PictureDifference
{
    int largest = 0;
    int x = 0, y = 0;
};

inline PictureDifference comparePictures(const juce::Image& a, const juce::Image& b)
{
    PictureDifference difference;
    const juce::Image::BitmapData first(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second(b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const juce::Colour p = first.getPixelColour(x, y), q = second.getPixelColour(x, y);
            const int most = std::max({std::abs(p.getRed() - q.getRed()), std::abs(p.getGreen() - q.getGreen()),
                                       std::abs(p.getBlue() - q.getBlue())});
            if (most > difference.largest)
                difference = {most, x, y};
        }
    return difference;
}
