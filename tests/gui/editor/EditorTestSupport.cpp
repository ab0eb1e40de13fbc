/*
 * Gives the editor tests their surroundings: flat pictures in the bitmap cache, a small preset
 * library on disk and a bare main panel. The library has to be written before the first instance
 * is made, while the panel is swapped in an editor already open. Pictures last only as long as the
 * cache has a user, which BitmapCacheUser can be when no editor is open.
 */
#include "tests/gui/editor/EditorTestSupport.h"

#include "gui/framework/AFrame.h"
#include "gui/framework/APanel.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "tests/plugin/PresetLibraryFiles.h"

#include <string>

namespace
{

class BackgroundPanel : public APanel
{
public:
    BackgroundPanel(InstrumentInterface* model, GuiInterface* looks) : APanel(model, looks)
    {
        setBounds(0, 0, VanthorEditor::kWidth, VanthorEditor::kHeight - VanthorEditor::kToolbarHeight);
    }

    void drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha) override
    {
        // Fetched from the cache at each draw, so the panel holds no bitmap of its own.
        BitmapCache::getBitmap(kHybridBackground)->drawAlphaBlend(context, rect, offset, (unsigned char)alpha);
    }

private:
    static constexpr int kHybridBackground = 1000;
};

} // namespace

// The model and looks are read from the old panel before it is deleted. Pointers to that panel end
// here; the frame keeps the new one, and the caller only borrows it.
APanel* replaceMainPanel(VanthorEditor& editor)
{
    AFrame* frame = editor.getAFrame();
    APanel* old = frame->getRoot();
    auto* panel = new BackgroundPanel(old->getModel(), old->getLooks());
    delete old;
    frame->setRoot(panel);
    return panel;
}

VanthorEditor& editorOf(plugintest::HostedInstance& instance)
{
    return *dynamic_cast<VanthorEditor*>(instance.plugin().getVanthorEditor());
}

void putPlainPicture(int id, int width, int height, juce::Colour colour)
{
    // Created without clearing, as the next line fills all of it.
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
            // A fresh, reset record for each preset, so no value carries over from the one before.
            ProgramRecord record;
            resetProgramRecord(record);
            // Cutoff, resonance and the synth mode differ from preset to preset.
            record.storeParameter(17, 0.2f + 0.1f * (float)p);
            record.storeParameter(18, 0.1f * (float)s);
            record.storeParameter(156, (float)(p % 3));
            // File positions count from 0 and names from 1: sub-bank 2, preset 3 is "Leads-4",
            // with cutoff 0.5, resonance 0.2 and mode 0.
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
