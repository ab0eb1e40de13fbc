#include "soundmap/CPresetMapComponent.h"

#include "presets/CCPFileIO.h"
#include "presets/ISoundMapSupport.h"
#include "soundmap/IPresetSelector.h"
#include "soundmap/MapBackgroundWriter.h"
#include "soundmap/QuietBounds.h"

#include <algorithm>

namespace
{

constexpr float kFarDistance = 100000.0f;
constexpr int kMapMaskBits = 32;
const juce::Colour kPlaneColour(218, 218, 225);

int wrap(int value, int count)
{
    return ((value % count) + count) % count;
}

} // namespace

CPresetMapComponent::CPresetMapComponent(ISoundMapSupport& support)
    : showMenu([this](juce::PopupMenu& menu, MenuChosen chosen) {
          menu.showMenuAsync(juce::PopupMenu::Options().withDeletionCheck(*this), std::move(chosen));
      }),
      mapSupport(support)
{
    records.readCache(support.getPresetCachePath(), support.getFileContext());
    for (const PresetMapRecord& record : records.getRecords())
    {
        auto button = std::make_unique<PresetMapButton>(&record, 0);
        button->setTopLeftPosition((int)record.x, (int)record.y);
        button->addListener(this);
        addAndMakeVisible(*button);
        buttons.push_back(std::move(button));
    }
    attach(this, &support);
    setSize(PresetMapData::kMapSize, PresetMapData::kMapSize);
    loadBackground();
}

CPresetMapComponent::~CPresetMapComponent() = default;

// A picture that does not decode (a write cut short, a full disk, a foreign file) would fail again
// at every opening: it is deleted and drawn anew from the records, in the background, for the
// next opening. The map shows the plane meanwhile.
void CPresetMapComponent::loadBackground()
{
    background = PresetMapData::readBackgroundPng(mapSupport.getMapBackgroundPath(true));
    if (background.isValid())
        return;
    const std::unique_ptr<CCPFileIO> io(CCPFileIO::create(mapSupport.getFileContext()));
    const std::string path = mapSupport.getMapBackgroundPath(false);
    if (io->fileExists(path.c_str()) && io->deleteFile(path.c_str()) == 0)
        backgroundWriter = std::make_unique<MapBackgroundWriter>(mapSupport, records);
}

void CPresetMapComponent::paint(juce::Graphics& g)
{
    g.fillAll(kPlaneColour);
    if (background.getWidth() > 0)
        g.drawImage(background, getLocalBounds().toFloat());
    paintOverlay(g);
}

void CPresetMapComponent::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        openRebuildMenu();
    else
        morphPress(event);
}

void CPresetMapComponent::mouseDrag(const juce::MouseEvent& event)
{
    CMorpherUtil::mouseDrag(event);
}

void CPresetMapComponent::mouseUp(const juce::MouseEvent& event)
{
    CMorpherUtil::mouseUp(event);
}

void CPresetMapComponent::buttonClicked(juce::Button* button)
{
    if (selector == nullptr)
        return;
    if (auto* mapButton = dynamic_cast<PresetMapButton*>(button))
        selector->selectPreset(mapButton->getRecord());
}

// A zoom step moves every button and the plane itself without JUCE's per-component notifications
// and repaints, then repaints the plane once. The viewport and the navigator are not told: the
// browser hands the viewport the new size (the navigator's picture shows the whole map at any
// zoom, so it stays).
void CPresetMapComponent::setZoom(float newZoom)
{
    const int side = std::clamp((int)(PresetMapButton::kSize * newZoom), 0, kMaxButtonSize);
    for (const auto& button : buttons)
    {
        const PresetMapRecord* record = button->getRecord();
        QuietBounds::set(*button, {(int)(newZoom * record->x), (int)(newZoom * record->y), side, side});
    }
    const int size = (int)(PresetMapData::kMapSize * newZoom);
    QuietBounds::set(*this, getBounds().withSize(size, size));
    repaint();
    zoom = newZoom;
}

void CPresetMapComponent::applyInstrumentMask(std::uint32_t mask)
{
    for (const auto& button : buttons)
        button->setVisible(((mask >> wrap(button->getEffectiveType(), kMapMaskBits)) & 1u) != 0);
}

void CPresetMapComponent::highlightRecords(std::span<const PresetMapRecord* const> highlighted, bool show)
{
    for (const auto& button : buttons)
    {
        const bool on = std::find(highlighted.begin(), highlighted.end(), button->getRecord()) != highlighted.end();
        button->setToggleState(on, juce::dontSendNotification);
        if (on && show)
            button->setVisible(true);
    }
}

CPresetMapComponent::NearestFour CPresetMapComponent::findNearestFour(float x, float y) const
{
    NearestFour result;
    std::array<float, kSourceCount> distances;
    distances.fill(kFarDistance);
    const float px = x / zoom;
    const float py = y / zoom;

    // every button has the size of the first visible one
    int half = 0;
    float hm = 0.0f;
    for (const auto& button : buttons)
    {
        if (!button->isVisible())
            continue;
        if (half == 0)
        {
            half = std::max(button->getWidth() / 2, 1);
            hm = (float)half / zoom;
        }
        const PresetMapRecord* record = button->getRecord();
        const float dx = record->x - px + hm;
        const float dy = record->y - py + hm;
        const float d = dx * dx + dy * dy;
        const juce::Point<float> centre((float)(button->getX() + half), (float)(button->getY() + half));

        int slot = -1;
        if (result.count < kSourceCount)
            slot = result.count++;
        else
            for (int k = 0; k < kSourceCount; ++k)
                if (distances[(std::size_t)k] > d && (slot < 0 || distances[(std::size_t)k] > distances[(std::size_t)slot]))
                    slot = k;
        if (slot < 0)
            continue;
        result.records[(std::size_t)slot] = record;
        result.points[(std::size_t)slot] = centre;
        distances[(std::size_t)slot] = d;
    }
    return result;
}

void CPresetMapComponent::openRebuildMenu()
{
    juce::PopupMenu menu;
    menu.addItem(kRebuildItemId, "Rebuild map...");
    const SafePointer<CPresetMapComponent> self(this);
    showMenu(menu, [self](int chosen) {
        if (self != nullptr && chosen == kRebuildItemId)
            self->startRebuild();
    });
}

void CPresetMapComponent::startRebuild()
{
    // a picture still being drawn is finished first, so that the rebuild's picture is the one that stays
    if (backgroundWriter != nullptr)
        backgroundWriter->finish();
    rebuild = std::make_unique<MapRebuildFlow>(mapSupport,
                                               [this](MapRebuildFlow::Result result) { rebuildEnded(result); });
    rebuild->start();
}

void CPresetMapComponent::rebuildEnded(MapRebuildFlow::Result result)
{
    rebuild.reset();
    // the browser closes once a run has been: the next one reads the new files
    if (result != MapRebuildFlow::Result::declined && selector != nullptr)
        selector->closeBrowser();
}

void CPresetMapComponent::morphPress(const juce::MouseEvent& event)
{
    const NearestFour nearest = findNearestFour(event.position.x, event.position.y);
    sources = nearest.records;
    points = nearest.points;
    if (nearest.count < 2)
        return;

    for (int k = 0; k < kSourceCount; ++k)
        if (const PresetMapRecord* source = sources[(std::size_t)k])
        {
            mapSupport.loadPreset(source->id);
            mapSupport.getCurrentPresetData(&blocks[(std::size_t)k]);
        }
    highlightRecords(sources, true);
    CMorpherUtil::mouseDown(event);
}
