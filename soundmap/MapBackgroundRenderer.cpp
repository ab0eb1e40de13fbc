#include "soundmap/MapBackgroundRenderer.h"

#include "soundmap/PresetMapData.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

namespace
{

constexpr int kPictureSize = PresetMapData::kMapSize;
constexpr int kLastPixel = kPictureSize - 1;

// Every pixel of the picture starts from this dark green before the clouds are added.
constexpr float kBaseRed = 0.1f;
constexpr float kBaseGreen = 0.2f;
constexpr float kBaseBlue = 0.1f;

// A preset weighs 40 at its own position, falling with the distance to the power 0.66.
constexpr float kCloudPeak = 40.0f;
constexpr float kCloudExponent = 0.33f;

// The picture's channel values run from 40 (least lit) to 255 (brightest).
constexpr float kDarkestByte = 40.0f;
constexpr float kByteSpan = 215.0f;
// Where the search for the least lit channel value starts.
constexpr float kStartOfSmallest = 1.0e7f;

// Rows drawn by one thread at a time, between two looks at the stop request.
constexpr int kBandRows = 8;
constexpr int kBandCount = kPictureSize / kBandRows;

// A preset's weight is 0 from the squared distance 40^(1/0.33), about 71,601, on; it is drawn a
// little past that, so that rounding at the rim never leaves out a pixel it lights.
constexpr int kReachSquared = 71700;
// Closer than this, some 50 pixels around each preset, the weight falls too steeply for the table
// to follow: it is computed there.
constexpr float kComputedBelow = 16.0f;

// Entries of the table past the reach: a squared distance at the rim of the columns drawn comes
// out a few hundredths above the reach in single precision.
constexpr int kTablePastTheReach = 16;

// The weight at every whole squared distance from 0 to past the reach, 0 where it would be
// negative; between two entries it is interpolated, within 3e-4 of the weight computed.
const std::vector<float>& weightTable()
{
    static const std::vector<float> table = [] {
        std::vector<float> weights(kReachSquared + kTablePastTheReach);
        for (std::size_t i = 0; i < weights.size(); ++i)
            weights[i] = std::max(0.0f, kCloudPeak - std::pow(static_cast<float>(i), kCloudExponent));
        return weights;
    }();
    return table;
}

// The weight at a squared distance within the reach.
inline float weightAt(const float* table, float squared)
{
    if (squared < kComputedBelow)
        return kCloudPeak - std::pow(squared, kCloudExponent);
    const int below = static_cast<int>(squared);
    const float along = squared - static_cast<float>(below);
    return table[below] + along * (table[below + 1] - table[below]);
}

} // namespace

int MapBackgroundRenderer::defaultThreadCount()
{
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
        return std::max(1, CPU_COUNT(&cores));
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

MapBackgroundRenderer::MapBackgroundRenderer(const std::vector<PresetMapRecord>& records, int threads)
    : threads(std::max(1, threads))
{
    int densityOfType[PresetMapRecord::kTypeCount];
    std::fill(std::begin(densityOfType), std::end(densityOfType), -1);
    const float reach = std::sqrt(static_cast<float>(kReachSquared));
    for (const PresetMapRecord& r : records)
    {
        // a place that is no number, or too far off the picture, lights no pixel
        if (!(r.x >= -reach && r.x <= kLastPixel + reach && r.y >= -reach && r.y <= kLastPixel + reach))
            continue;
        // a type outside the palette is drawn as "Other"
        const int type = r.type >= 0 && r.type < PresetMapRecord::kTypeCount ? r.type : 0;
        if (densityOfType[type] < 0)
        {
            densityOfType[type] = static_cast<int>(colours.size());
            const juce::Colour colour = PresetMapRecord::getTypeColour(type);
            colours.push_back({colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue()});
        }
        const int firstRow = std::max(0, static_cast<int>(std::ceil(r.y - reach)));
        const int lastRow = std::min(kLastPixel, static_cast<int>(std::floor(r.y + reach)));
        sources.push_back({r.x, r.y, densityOfType[type], firstRow, lastRow});
    }
}

juce::Image MapBackgroundRenderer::render(const std::function<bool()>& stopRequested) const
{
    weightTable();
    std::vector<float> light(static_cast<std::size_t>(kPictureSize) * kPictureSize * 3);
    std::vector<float> bandLargest(kBandCount, 0.0f);
    std::vector<float> bandSmallest(kBandCount, kStartOfSmallest);
    std::atomic<int> nextBand {0};
    std::atomic<bool> stopped {false};

    const auto draw = [&](bool asks) {
        std::vector<float> densities(colours.size() * kBandRows * kPictureSize);
        while (!stopped.load(std::memory_order_relaxed))
        {
            if (asks && stopRequested && stopRequested())
            {
                stopped = true;
                return;
            }
            const int band = nextBand.fetch_add(1);
            if (band >= kBandCount)
                return;
            drawBand(band, densities, light, bandLargest[static_cast<std::size_t>(band)],
                     bandSmallest[static_cast<std::size_t>(band)]);
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
    {
        // a thread the system refuses leaves its bands to the others
        try
        {
            helpers.emplace_back(draw, false);
        }
        catch (const std::system_error&)
        {
            break;
        }
    }
    draw(true);
    for (std::thread& helper : helpers)
        helper.join();
    if (stopped)
        return {};

    const float largest = *std::max_element(bandLargest.begin(), bandLargest.end());
    const float smallest = *std::min_element(bandSmallest.begin(), bandSmallest.end());
    juce::Image image(juce::Image::RGB, kPictureSize, kPictureSize, false);
    if (!image.isValid())
        return {};

    const float scale = largest > smallest ? kByteSpan / (largest - smallest) : 0.0f;
    const auto toByte = [&](float v) {
        return static_cast<juce::uint8>(std::clamp(static_cast<int>((v - smallest) * scale + kDarkestByte), 0, 255));
    };
    juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    const float* triple = light.data();
    for (int row = 0; row < kPictureSize; ++row)
        for (int column = 0; column < kPictureSize; ++column, triple += 3)
            pixels.setPixelColour(column, row, juce::Colour(toByte(triple[0]), toByte(triple[1]), toByte(triple[2])));
    return image;
}

// Sums the weights of every preset that reaches the band into the density of its type, row by
// row over the columns it reaches, then mixes the densities' colours over the base into the band's
// light, and notes the band's largest and smallest channel value.
void MapBackgroundRenderer::drawBand(int band, std::vector<float>& densities, std::vector<float>& light,
                                     float& largest, float& smallest) const
{
    const int firstRow = band * kBandRows;
    const int lastRow = firstRow + kBandRows - 1;
    std::fill(densities.begin(), densities.end(), 0.0f);
    const float* table = weightTable().data();
    for (const Source& s : sources)
    {
        if (s.lastRow < firstRow || s.firstRow > lastRow)
            continue;
        for (int row = std::max(firstRow, s.firstRow); row <= std::min(lastRow, s.lastRow); ++row)
        {
            const float dy = s.y - static_cast<float>(row);
            const float dySquared = dy * dy;
            const float across = static_cast<float>(kReachSquared) - dySquared;
            if (across < 0.0f)
                continue;
            const float half = std::sqrt(across);
            const int first = std::max(0, static_cast<int>(std::ceil(s.x - half)));
            const int last = std::min(kLastPixel, static_cast<int>(std::floor(s.x + half)));
            float* line = densities.data()
                          + (static_cast<std::size_t>(s.density) * kBandRows + static_cast<std::size_t>(row - firstRow))
                                * kPictureSize;
            for (int column = first; column <= last; ++column)
            {
                const float dx = s.x - static_cast<float>(column);
                line[column] += weightAt(table, dx * dx + dySquared);
            }
        }
    }

    const std::size_t bandPixels = static_cast<std::size_t>(kBandRows) * kPictureSize;
    float* out = light.data() + static_cast<std::size_t>(firstRow) * kPictureSize * 3;
    for (std::size_t p = 0; p < bandPixels; ++p, out += 3)
    {
        float red = kBaseRed, green = kBaseGreen, blue = kBaseBlue;
        for (std::size_t d = 0; d < colours.size(); ++d)
        {
            const float weight = densities[d * bandPixels + p];
            red += colours[d].red * weight;
            green += colours[d].green * weight;
            blue += colours[d].blue * weight;
        }
        out[0] = red;
        out[1] = green;
        out[2] = blue;
        largest = std::max({largest, red, green, blue});
        smallest = std::min({smallest, red, green, blue});
    }
}
