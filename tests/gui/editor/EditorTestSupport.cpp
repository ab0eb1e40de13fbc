#include "tests/gui/editor/EditorTestSupport.h"

#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"
#include "tests/plugin/PresetLibraryFiles.h"

#include <string>

VanthorEditor& editorOf(plugintest::HostedInstance& instance)
{
    return *dynamic_cast<VanthorEditor*>(instance.plugin().getVanthorEditor());
}

void putPlainPicture(int id, int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), colour);
    BitmapCache::putBitmap(id, new CBitmap(image));
}

void writeDemoLibrary(const plugintest::ScratchFolders& folders)
{
    static const char* const kSubBanks[] = {"Basses", "Brass", "Leads", "Pads", "Strings"};
    const plugintest::PresetLibraryFiles files(folders.getUserData());
    files.writeBank(0, "Factory");
    for (int s = 0; s < 5; ++s)
    {
        files.writeSubBank(0, s, kSubBanks[s]);
        for (int p = 0; p < 8; ++p)
        {
            ProgramRecord record;
            resetProgramRecord(record);
            // Cutoff, resonance and the synth mode differ from preset to preset.
            record.storeParameter(17, 0.2f + 0.1f * (float)p);
            record.storeParameter(18, 0.1f * (float)s);
            record.storeParameter(156, (float)(p % 3));
            files.writePreset(0, s, p, std::string(kSubBanks[s]) + "-" + std::to_string(p + 1),
                              plugintest::PresetLibraryFiles::fullText(record));
        }
    }
    files.writeBank(1, "User");
    files.writeSubBank(1, 0, "Mine");
    ProgramRecord record;
    resetProgramRecord(record);
    files.writePreset(1, 0, 0, "Mine-1", plugintest::PresetLibraryFiles::fullText(record));
}

BitmapCacheUser::BitmapCacheUser()
{
    BitmapCache::addUser();
}

BitmapCacheUser::~BitmapCacheUser()
{
    BitmapCache::removeUser();
}
