#include "tests/presets/ScratchFolderTest.h"
#include "tests/soundmap/FakeMapSupport.h"
#include "tests/support/DesktopAtoms.h"
#include "tests/support/Watchdog.h"

#include "soundmap/CPresetBrowser.h"
#include "soundmap/CPresetBrowserWindow.h"
#include "soundmap/CPresetMapComponent.h"
#include "presets/DiskCalls.h"
#include "soundmap/PresetMapData.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace
{

PresetMapRecord recordAt(int type, float x, float y)
{
    PresetMapRecord record;
    record.type = type;
    record.x = x;
    record.y = y;
    return record;
}

TEST(PresetMapBackgroundTest, WithoutPresetsEveryPixelIsTheBaseColour)
{
    const juce::Image image = PresetMapData().renderBackground();
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(1024, image.getWidth());
    EXPECT_EQ(1024, image.getHeight());
    EXPECT_FALSE(image.hasAlphaChannel());
    for (int y = 0; y < 1024; y += 31)
        for (int x = 0; x < 1024; x += 29)
            ASSERT_EQ(juce::Colour(40, 255, 40), image.getPixelAt(x, y)) << x << "," << y;
}

TEST(PresetMapBackgroundTest, APresetLightsADiscOfAbout267PixelsAroundItself)
{
    PresetMapData data;
    data.add(recordAt(1, 512.0f, 512.0f));
    const juce::Image image = data.renderBackground();
    ASSERT_TRUE(image.isValid());

    // Green is the brightest channel at the centre; the least lit red and blue are the far base.
    EXPECT_EQ(255, image.getPixelAt(512, 512).getGreen());
    const juce::Colour far = image.getPixelAt(0, 0);
    EXPECT_EQ(40, far.getRed());
    EXPECT_EQ(40, far.getBlue());

    struct Case
    {
        int dx, dy;
        bool lit;
    };
    const Case cases[] = {
        {0, 0, true}, {100, 0, true}, {0, -250, true}, {176, 176, true},
        {268, 0, false}, {0, -268, false}, {190, 190, false}, {511, 511, false},
    };
    int previousGreen = 256;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        const juce::Colour pixel = image.getPixelAt(512 + c.dx, 512 + c.dy);
        EXPECT_EQ(c.lit, pixel != far);
        if (c.lit && c.dy == 0)
        {
            EXPECT_LT(pixel.getGreen(), previousGreen);
            previousGreen = pixel.getGreen();
        }
    }
}

TEST(PresetMapBackgroundTest, CloudsAddUpAndOddRecordsStaySafe)
{
    PresetMapData two;
    two.add(recordAt(3, 300.0f, 300.0f));
    two.add(recordAt(3, 700.0f, 300.0f));
    const juce::Image both = two.renderBackground();
    EXPECT_EQ(both.getPixelAt(300, 300), both.getPixelAt(700, 300));
    // midway, 200 pixels from each, both clouds add up; 200 pixels from one of them only, less
    EXPECT_GT(both.getPixelAt(500, 300).getRed(), both.getPixelAt(300, 500).getRed() + 10);

    // a type outside the palette is drawn as "Other"; a position that is no number lights nothing
    PresetMapData other;
    other.add(recordAt(0, 512.0f, 512.0f));
    PresetMapData odd;
    odd.add(recordAt(42, 512.0f, 512.0f));
    odd.add(recordAt(1, std::numeric_limits<float>::quiet_NaN(), 5.0f));
    odd.add(recordAt(1, std::numeric_limits<float>::infinity(), 5.0f));
    const juce::Image expected = other.renderBackground();
    const juce::Image actual = odd.renderBackground();
    for (const auto& [x, y] : {std::pair {512, 512}, std::pair {600, 450}, std::pair {0, 0}})
        EXPECT_EQ(expected.getPixelAt(x, y), actual.getPixelAt(x, y)) << x << "," << y;
}

const juce::Colour kPictureColour(200, 60, 20);

// A uniform picture as JUCE's writers encode it.
std::string encoded(juce::ImageFileFormat&& format, int width, int height, juce::Image::PixelFormat pixels = juce::Image::RGB)
{
    juce::Image image(pixels, width, height, true);
    image.clear(image.getBounds(), kPictureColour);
    juce::MemoryOutputStream out;
    EXPECT_TRUE(format.writeImageToStream(image, out));
    return std::string(static_cast<const char*>(out.getData()), out.getDataSize());
}

std::string mapPng()
{
    return encoded(juce::PNGImageFormat(), 1024, 1024);
}

// The map's picture with one bit of the checksum of its first pixel chunk flipped.
std::string pngWithBadCrc()
{
    std::string png = mapPng();
    const std::size_t tag = png.find("IDAT");
    const auto byte = [&](std::size_t i) { return (std::uint32_t)(unsigned char)png[i]; };
    const std::size_t length = byte(tag - 4) << 24 | byte(tag - 3) << 16 | byte(tag - 2) << 8 | byte(tag - 1);
    png[tag + 4 + length] ^= 0x01;
    return png;
}

// A small PNG whose header, with a right checksum, claims the given size.
std::string pngClaiming(std::uint32_t width, std::uint32_t height)
{
    std::string png = encoded(juce::PNGImageFormat(), 4, 4);
    const std::size_t header = png.find("IHDR");
    for (int i = 0; i < 4; ++i)
    {
        png[header + 4 + (std::size_t)i] = (char)(width >> (24 - 8 * i));
        png[header + 8 + (std::size_t)i] = (char)(height >> (24 - 8 * i));
    }
    const std::uint32_t crc = (std::uint32_t)crc32(0, reinterpret_cast<const Bytef*>(png.data() + header), 4 + 13);
    for (int i = 0; i < 4; ++i)
        png[header + 17 + (std::size_t)i] = (char)(crc >> (24 - 8 * i));
    return png;
}

// A JPEG of the map's size whose first component names a quantisation table that the file does
// not hold.
std::string jpegWithMissingTable()
{
    std::string jpeg = encoded(juce::JPEGImageFormat(), 1024, 1024);
    const std::size_t frame = jpeg.find("\xFF\xC0");
    jpeg[frame + 12] = 3;
    return jpeg;
}

// A GIF of one frame, with a two-colour table, whose screen and frame claim the given size.
std::string gif(int width, int height)
{
    const char w0 = (char)(width & 0xFF), w1 = (char)(width >> 8), h0 = (char)(height & 0xFF), h1 = (char)(height >> 8);
    const char bytes[] = {'G', 'I', 'F', '8', '9', 'a', w0, w1, h0, h1, (char)0x80, 0, 0,
                          0, 0, 0, (char)0xFF, (char)0xFF, (char)0xFF,
                          ',', 0, 0, 0, 0, w0, w1, h0, h1, 0,
                          2, 2, 0x44, 0x01, 0, ';'};
    return std::string(bytes, sizeof(bytes));
}

class PresetMapPictureFileTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        std::filesystem::create_directories(userData() / "save");
    }

    std::vector<std::string> saveFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(userData() / "save"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string picturePath() const { return (userData() / "save/mapBackground.png").string(); }
};

TEST_F(PresetMapPictureFileTest, SavedPictureIsAPngOfTheRenderedImage)
{
    writeFile("save/mapBackground.png", "old picture");
    FakeMapSupport support(settings(), {});
    PresetMapData data;
    data.add(recordAt(9, 200.0f, 800.0f));
    data.saveBackgroundPng(support);

    // written beside the old picture and put in its place: nothing else is left in the folder
    EXPECT_EQ(std::vector<std::string> {"mapBackground.png"}, saveFolder());
    const juce::Image loaded = juce::ImageFileFormat::loadFrom(juce::File(picturePath()));
    ASSERT_TRUE(loaded.isValid());
    const juce::Image rendered = data.renderBackground();
    ASSERT_EQ(1024, loaded.getWidth());
    for (const auto& [x, y] : {std::pair {200, 800}, std::pair {300, 700}, std::pair {1023, 0}})
        EXPECT_EQ(rendered.getPixelAt(x, y), loaded.getPixelAt(x, y)) << x << "," << y;
    EXPECT_EQ(rendered.getPixelAt(300, 700), PresetMapData::readBackgroundPng(picturePath()).getPixelAt(300, 700));
}

TEST_F(PresetMapPictureFileTest, ASaveThatStopsLeavesTheOldPictureWhole)
{
    writeFile("save/mapBackground.png", "old picture");
    FakeMapSupport support(settings(), {});
    PresetMapData data;
    data.add(recordAt(1, 10.0f, 10.0f));
    data.add(recordAt(2, 20.0f, 20.0f));
    int asked = 0;
    data.saveBackgroundPng(support, [&] { return ++asked == 2; });
    EXPECT_EQ(2, asked);
    EXPECT_EQ(std::vector<std::string> {"mapBackground.png"}, saveFolder());
    EXPECT_EQ("old picture", readFile("save/mapBackground.png"));
}

// Counts the syncs of files: a file written aside is synced when it is finished, before its rename.
class SyncCountingDisk : public DiskCalls
{
public:
    SyncCountingDisk() { DiskCalls::install(this); }
    ~SyncCountingDisk() override { DiskCalls::install(nullptr); }

    int syncFile(int descriptor) override
    {
        ++syncs;
        return DiskCalls::syncFile(descriptor);
    }

    std::atomic<int> syncs {0};
};

// The cache and the picture written as one change: a stop in any of its steps, from the drawing to
// the last look right before the renames, or a file that cannot be written, leaves both files as
// they were and nothing beside them; without either, both are new.
TEST_F(PresetMapPictureFileTest, TheCacheAndThePictureTakeTheirPlacesTogetherOrNotAtAll)
{
    enum class Step
    {
        none,
        drawing,
        cacheWrite,
        pictureWrite,
        beforeTheRenames,
    };
    struct Case
    {
        const char* label;
        Step stopIn;
        std::string blocked; // a folder in this file's place
        bool changed;
    };
    const Case cases[] = {
        {"no stop", Step::none, "", true},
        {"a stop while the picture is drawn", Step::drawing, "", false},
        {"a stop while the cache is written", Step::cacheWrite, "", false},
        {"a stop while the picture is written", Step::pictureWrite, "", false},
        {"a stop right before the renames", Step::beforeTheRenames, "", false},
        {"a cache that cannot be written", Step::none, "presetCache.dat", false},
        {"a picture that cannot be written", Step::none, "mapBackground.png", false},
    };
    PresetMapData data;
    for (int n = 0; n < 40; ++n)
    {
        PresetMapRecord record = recordAt(n % 12, 25.0f * (float)n, 1000.0f - 20.0f * (float)n);
        record.id = 1001001 + n;
        record.setName("Sound" + std::to_string(n));
        record.setBank("Bank");
        data.add(record);
    }
    const auto temporaryOf = [&](const std::string& name) {
        const std::vector<std::string> names = saveFolder();
        return std::any_of(names.begin(), names.end(), [&](const std::string& entry) { return entry.rfind("." + name, 0) == 0; });
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(userData() / "save");
        std::filesystem::create_directories(userData() / "save");
        writeFile("save/presetCache.dat", "old cache");
        writeFile("save/mapBackground.png", "old picture");
        if (!c.blocked.empty())
        {
            std::filesystem::remove(userData() / "save" / c.blocked);
            std::filesystem::create_directories(userData() / "save" / c.blocked / "inside");
        }
        FakeMapSupport support(settings(), {});
        SyncCountingDisk disk;
        bool stopped = false;
        const auto step = [&] {
            if (disk.syncs == 2)
                return Step::beforeTheRenames;
            if (temporaryOf("mapBackground.png"))
                return Step::pictureWrite;
            return temporaryOf("presetCache.dat") ? Step::cacheWrite : Step::drawing;
        };
        const bool saved = data.saveCacheAndBackground(support, [&] { return stopped = stopped || step() == c.stopIn; });
        EXPECT_EQ(c.stopIn != Step::none, stopped) << "the step was not reached";
        EXPECT_EQ(c.changed, saved);

        const std::vector<std::string> expected {"mapBackground.png", "presetCache.dat"};
        EXPECT_EQ(expected, saveFolder()) << "nothing is left beside the files";
        if (c.changed)
        {
            PresetMapData cache;
            cache.readCache("save/presetCache.dat", settings());
            EXPECT_EQ(40u, cache.getRecords().size());
            EXPECT_TRUE(PresetMapData::readBackgroundPng(picturePath()).isValid());
        }
        else
        {
            // a folder in a file's place stays as it is too
            for (const auto& [name, old] : {std::pair {"presetCache.dat", "old cache"}, std::pair {"mapBackground.png", "old picture"}})
            {
                if (c.blocked == name)
                    EXPECT_TRUE(std::filesystem::is_directory(userData() / "save" / name / "inside"));
                else
                    EXPECT_EQ(old, readFile(std::string("save/") + name));
            }
        }
    }
}

// Only a PNG of the map's size that decodes without error is a picture; nothing else, however
// damaged, gets further than a null image, nor holds the reader.
TEST_F(PresetMapPictureFileTest, OnlyAWholePngOfTheMapsSizeIsRead)
{
    const std::string png = mapPng();
    struct Case
    {
        const char* label;
        std::string bytes;
        bool read;
    };
    const Case cases[] = {
        {"the map's picture", png, true},
        {"the map's picture with an alpha channel", encoded(juce::PNGImageFormat(), 1024, 1024, juce::Image::ARGB), true},
        {"one column short", encoded(juce::PNGImageFormat(), 1023, 1024), false},
        {"a small picture", encoded(juce::PNGImageFormat(), 4, 4), false},
        {"a picture claiming 65535 x 65535", pngClaiming(65535, 65535), false},
        {"one bad checksum", pngWithBadCrc(), false},
        {"cut after 200 bytes", png.substr(0, 200), false},
        {"cut in its pixels", png.substr(0, png.size() / 2), false},
        {"a JPEG", encoded(juce::JPEGImageFormat(), 1024, 1024), false},
        {"a JPEG without its quantisation table", jpegWithMissingTable(), false},
        {"a JPEG cut after 200 bytes", encoded(juce::JPEGImageFormat(), 1024, 1024).substr(0, 200), false},
        {"a GIF claiming 65535 x 65535", gif(65535, 65535), false},
        {"an empty file", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        writeFile("save/mapBackground.png", c.bytes);
        const juce::Image image = PresetMapData::readBackgroundPng(picturePath());
        ASSERT_EQ(c.read, image.isValid());
        if (c.read)
        {
            EXPECT_EQ(1024, image.getWidth());
            EXPECT_EQ(1024, image.getHeight());
            EXPECT_EQ(kPictureColour, image.getPixelAt(0, 0));
            EXPECT_EQ(kPictureColour, image.getPixelAt(1023, 1023));
        }
    }
    std::filesystem::remove(picturePath());
    EXPECT_FALSE(PresetMapData::readBackgroundPng(picturePath()).isValid());

    // A FIFO in the picture's place is no picture either, told at once rather than waited on.
    ASSERT_EQ(0, ::mkfifo(picturePath().c_str(), 0644));
    {
        const Watchdog watchdog("a FIFO as the map's picture", std::chrono::seconds(60));
        EXPECT_FALSE(PresetMapData::readBackgroundPng(picturePath()).isValid());
    }
    EXPECT_TRUE(std::filesystem::is_fifo(picturePath()));
}

// The Sound MAP window over a picture that does not decode: the map shows its plane and its
// presets, the file is deleted, and a new picture of the cache's presets is written.
class DamagedMapPictureTest : public PresetMapPictureFileTest
{
protected:
    DesktopAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F(DamagedMapPictureTest, TheWindowOpensOnThePlaneAndANewPictureIsWritten)
{
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    PresetMapData cache;
    cache.add(recordAt(1, 100.0f, 100.0f));
    cache.add(recordAt(3, 700.0f, 600.0f));
    cache.writeCache("save/presetCache.dat", settings());
    const juce::Image expected = cache.renderBackground();

    const std::string png = mapPng();
    const std::pair<const char*, std::string> cases[] = {
        {"one bad checksum", pngWithBadCrc()},
        {"cut after 200 bytes", png.substr(0, 200)},
        {"a JPEG without its quantisation table", jpegWithMissingTable()},
        {"a GIF of one pixel", gif(1, 1)},
        {"a GIF claiming 65535 x 65535", gif(65535, 65535)},
    };
    for (const auto& [label, bytes] : cases)
    {
        SCOPED_TRACE(label);
        writeFile("save/mapBackground.png", bytes);
        FakeMapSupport support(settings(), {});
        auto window = std::make_unique<CPresetBrowserWindow>(support);
        window->addToDesktop(window->getDesktopWindowStyleFlags());
        window->setVisible(true);
        CPresetMapComponent& map = window->getBrowser().getMap();
        EXPECT_TRUE(map.isShowing());
        EXPECT_EQ(2u, map.getButtons().size());
        EXPECT_FALSE(map.getBackground().isValid());
        EXPECT_EQ(juce::Colour(218, 218, 225), map.createComponentSnapshot({400, 400, 4, 4}).getPixelAt(1, 1));

        // the new picture takes the old one's place when it is complete
        juce::Image written;
        for (int wait = 0; wait < 600 && !written.isValid(); ++wait)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            written = PresetMapData::readBackgroundPng(picturePath());
        }
        ASSERT_TRUE(written.isValid());
        for (const auto& [x, y] : {std::pair {100, 100}, std::pair {700, 600}, std::pair {0, 1023}})
            EXPECT_EQ(expected.getPixelAt(x, y), written.getPixelAt(x, y)) << x << "," << y;

        window->removeFromDesktop();
        window.reset();
        EXPECT_EQ((std::vector<std::string> {"mapBackground.png", "presetCache.dat"}), saveFolder());
    }
}

// A map that goes while its picture is still being drawn stops the drawing: nothing but the
// cache is left in the folder, no half-written picture and no file of the write.
TEST_F(DamagedMapPictureTest, AMapClosedWhileItsPictureIsDrawnLeavesNoFileBehind)
{
    PresetMapData cache;
    for (int n = 0; n < 300; ++n)
        cache.add(recordAt(n % 12, (float)(n * 3), (float)(1023 - n * 3)));
    cache.writeCache("save/presetCache.dat", settings());
    writeFile("save/mapBackground.png", mapPng().substr(0, 200));
    FakeMapSupport support(settings(), {});
    std::make_unique<CPresetMapComponent>(support).reset();
    EXPECT_EQ(std::vector<std::string> {"presetCache.dat"}, saveFolder());
}

} // namespace
