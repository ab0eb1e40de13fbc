#include "soundmap/PresetMapData.h"

#include "presets/CCPFileIO.h"
#include "presets/ISoundMapSupport.h"
#include "presets/NumberText.h"
#include "presets/ProgramRecord.h"
#include "presets/RegularFileInputStream.h"
#include "soundmap/MapBackgroundRenderer.h"
#include "soundmap/MapFeatureWeights.h"
#include "soundmap/VeltaneFileOutputStream.h"

#include <png.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <string_view>

namespace
{

// Room for one cache line: six numbers, a name and a bank.
constexpr int kTokenCapacity = 4096;

constexpr double kLastMapPosition = PresetMapData::kMapSize - 1;

// The preset walk gives the instrument block seven times the instrument weight.
constexpr float kInstrumentScale = 7.0f;

constexpr int kRgbBytes = 3;

// The optional '+' that the C library's number reading takes; a second sign is no number.
bool skipPlus(std::string_view& text)
{
    if (text.empty() || text[0] != '+')
        return true;
    text.remove_prefix(1);
    return text.empty() || (text[0] != '+' && text[0] != '-');
}

bool takeInt(std::string_view& text, int& out)
{
    if (!skipPlus(text))
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    if (result.ec != std::errc())
        return false;
    text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
    return true;
}

// A map coordinate: a number on the map, 0..1023; anything else (infinities and NaN included)
// makes the line unparsable.
bool takeCoordinate(std::string_view& text, float& out)
{
    if (!skipPlus(text))
        return false;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (result.ec != std::errc() || !(value >= 0.0 && value <= kLastMapPosition))
        return false;
    text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
    out = static_cast<float>(value);
    return true;
}

bool takeComma(std::string_view& text)
{
    if (text.empty() || text[0] != ',')
        return false;
    text.remove_prefix(1);
    return true;
}

// One line of the cache: id, type, x, y, flag A, flag B, then name and bank split at the first
// comma of the rest (no comma: the whole rest is the name).
bool parseLine(std::string_view text, PresetMapRecord& record)
{
    int id = 0, type = 0, flagA = 0, flagB = 0;
    float x = 0.0f, y = 0.0f;
    if (!(takeInt(text, id) && takeComma(text) && takeInt(text, type) && takeComma(text) && takeCoordinate(text, x)
          && takeComma(text) && takeCoordinate(text, y) && takeComma(text) && takeInt(text, flagA) && takeComma(text)
          && takeInt(text, flagB) && takeComma(text) && !text.empty()))
        return false;

    record = PresetMapRecord();
    record.id = id;
    record.type = type;
    record.x = x;
    record.y = y;
    record.flagA = flagA != 0 ? 1 : 0;
    record.flagB = flagB != 0 ? 1 : 0;
    const std::size_t comma = text.find(',');
    record.setName(text.substr(0, comma));
    record.setBank(comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1));
    return true;
}

} // namespace

const PresetMapRecord* PresetMapData::findById(int id) const
{
    const auto found = std::find_if(records.begin(), records.end(), [id](const auto& r) { return r.id == id; });
    return found != records.end() ? &*found : nullptr;
}

bool PresetMapData::writeCache(const std::string& path, ProductSettings* context,
                               const std::function<bool()>& stopRequested) const
{
    const std::unique_ptr<CCPFileIO> io(CCPFileIO::create(context));
    if (io->open(path.c_str(), "w") != 0)
        return false;
    if (!writeCacheLines(*io, stopRequested))
    {
        io->abandon();
        return false;
    }
    // a write that failed on the way leaves the file as it was, and shows here
    return io->close() == 0;
}

bool PresetMapData::writeCacheLines(CCPFileIO& io, const std::function<bool()>& stopRequested) const
{
    for (const PresetMapRecord& r : records)
    {
        if (stopRequested && stopRequested())
            return false;
        const std::string line = std::to_string(r.id) + ',' + std::to_string(r.type) + ',' + NumberText::formatExponent(r.x) + ','
                                 + NumberText::formatExponent(r.y) + ',' + std::to_string(r.flagA) + ',' + std::to_string(r.flagB)
                                 + ',' + r.name + ',' + r.bank + '\n';
        io.write(line.data(), static_cast<int>(line.size()), 1);
    }
    return true;
}

void PresetMapData::readCache(const std::string& path, ProductSettings* context)
{
    const std::unique_ptr<CCPFileIO> io(CCPFileIO::create(context));
    if (io->open(path.c_str(), "r") != 0)
        return;
    records.clear();
    std::vector<char> token(kTokenCapacity);
    while (io->readToken(token.data(), kTokenCapacity) == 0)
    {
        PresetMapRecord record;
        if (token[0] != '\0' && parseLine(token.data(), record))
            records.push_back(record);
        if (io->isEndOfFile())
            break;
    }
    io->close();
}

void PresetMapData::setCoordinates(ISoundMapSupport& support, const Points& points,
                                   const std::function<bool()>& stopRequested)
{
    storeCoordinates(support, points);
    writeCache(support.getPresetCachePath(), support.getFileContext(), stopRequested);
}

void PresetMapData::storeCoordinates(ISoundMapSupport& support, const Points& points)
{
    std::size_t n = 0;
    for (int id = support.nextPresetId(-1); id >= 0 && n < records.size() && n < points.size();
         id = support.nextPresetId(id), ++n)
    {
        records[n].x = points[n].first;
        records[n].y = points[n].second;
    }
}

juce::Image PresetMapData::renderBackground(const std::function<bool()>& stopRequested) const
{
    return MapBackgroundRenderer(records).render(stopRequested);
}

bool PresetMapData::saveBackgroundPng(ISoundMapSupport& support, const std::function<bool()>& stopRequested) const
{
    const juce::Image image = renderBackground(stopRequested);
    if (!image.isValid())
        return false;
    const std::unique_ptr<CCPFileIO> io(CCPFileIO::create(support.getFileContext()));
    if (io->open(support.getMapBackgroundPath(false).c_str(), "wb") != 0)
        return false;
    // a stop while the picture is written leaves the file short: it is dropped
    VeltaneFileOutputStream stream(*io, stopRequested);
    if (!juce::PNGImageFormat().writeImageToStream(image, stream) || (stopRequested && stopRequested()))
    {
        io->abandon();
        return false;
    }
    return io->close() == 0;
}

bool PresetMapData::saveCacheAndBackground(ISoundMapSupport& support, const std::function<bool()>& stopRequested) const
{
    const std::string cachePath = support.getPresetCachePath();
    const std::string picturePath = support.getMapBackgroundPath(false);
    const juce::Image image = renderBackground(stopRequested);
    if (!image.isValid())
        return false;

    const auto stopped = [&] { return stopRequested && stopRequested(); };
    const std::unique_ptr<CCPFileIO> cache(CCPFileIO::create(support.getFileContext()));
    const std::unique_ptr<CCPFileIO> picture(CCPFileIO::create(support.getFileContext()));
    bool aside = cache->open(cachePath.c_str(), "w") == 0 && writeCacheLines(*cache, stopRequested)
                 && picture->open(picturePath.c_str(), "wb") == 0;
    if (aside)
    {
        VeltaneFileOutputStream stream(*picture, stopRequested);
        aside = juce::PNGImageFormat().writeImageToStream(image, stream) && !stopped()
                && cache->finishAside() == 0 && picture->finishAside() == 0 && !stopped();
    }
    if (!aside)
    {
        cache->abandon();
        picture->abandon();
        return false;
    }
    // The new map takes the old one's place here: two renames, one right after the other.
    if (cache->close() != 0)
    {
        picture->abandon();
        return false;
    }
    if (picture->close() != 0)
    {
        juce::Logger::writeToLog("The map's cache is new, but its picture is still the old one: " + juce::String(picturePath));
        return false;
    }
    return true;
}

juce::Image PresetMapData::readBackgroundPng(const std::string& path)
{
    // Read first as any file the plug-in reads, so that no FIFO or huge file in the picture's
    // place can hold or bloat the window that shows it.
    std::string bytes;
    const RegularFileInputStream::Check check = RegularFileInputStream::readWhole(path, CCPFileIO::kMaxFileSize, bytes);
    if (check != RegularFileInputStream::Check::opened)
    {
        RegularFileInputStream::logSkipped("the map's picture", path, check, CCPFileIO::kMaxFileSize);
        return {};
    }
    // libpng's simplified reading keeps its errors to itself: any fault of the file ends the read
    // with a false answer
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0)
        return {};
    if (png.width != (png_uint_32)kMapSize || png.height != (png_uint_32)kMapSize)
    {
        png_image_free(&png);
        return {};
    }
    // the pixels go straight into the image, in its own byte order; a picture with transparency
    // is laid over the cleared image's black
    juce::Image image(juce::Image::RGB, kMapSize, kMapSize, true);
    juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
    if (bitmap.pixelStride != kRgbBytes)
    {
        png_image_free(&png);
        return {};
    }
    png.format = juce::PixelRGB::indexR == 0 ? PNG_FORMAT_RGB : PNG_FORMAT_BGR;
    if (png_image_finish_read(&png, nullptr, bitmap.data, bitmap.lineStride, nullptr) == 0)
        return {};
    return image;
}

void PresetMapData::collectFeatures(ISoundMapSupport& support, FeatureTable& features,
                                    const std::function<bool()>& stopRequested)
{
    records.clear();
    features.clear();
    const float instrumentWeight = kInstrumentScale * MapFeatureWeights::get("Inst");
    const float matrixWeight = MapFeatureWeights::get("Matx");
    const float parameterWeight = MapFeatureWeights::get("Par");
    ProgramRecord program;
    std::vector<float> block;
    for (int id = support.nextPresetId(-1); id >= 0; id = support.nextPresetId(id))
    {
        if (stopRequested && stopRequested())
            break;
        support.readPresetData(id, &program);
        const int type = support.getPresetCategory(id);

        std::vector<float> vector(PresetMapRecord::kTypeCount, 0.0f);
        if (type >= 0 && type < PresetMapRecord::kTypeCount)
            vector[static_cast<std::size_t>(type)] = instrumentWeight;
        block.clear();
        support.getMatrixFeatures(block, &program);
        for (const float value : block)
            vector.push_back(value * matrixWeight);
        block.clear();
        support.getParameterFeatures(block, &program);
        for (const float value : block)
            vector.push_back(value * parameterWeight);
        features.push_back(std::move(vector));

        PresetMapRecord record;
        record.id = id;
        record.type = type;
        record.setName(support.getPresetName(id));
        record.setBank(support.getBankName(id));
        records.push_back(record);
    }
}
