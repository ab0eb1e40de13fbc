#pragma once

#include "soundmap/CMorpherUtil.h"
#include "soundmap/MapRebuildFlow.h"
#include "soundmap/PresetMapButton.h"
#include "soundmap/PresetMapData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class IPresetSelector;
class ISoundMapSupport;
class MapBackgroundWriter;

// The sound map: a square plane of 1024 x 1024 pixels at zoom 1 over the background picture, on
// which every preset of the cache is a small clickable shape at its computed position. A click on
// a shape selects that preset through the browser; a press on the empty plane morphs between the
// four nearest visible presets and follows the pointer while the button is held; a right-button
// press offers to rebuild the map. Its menu and the rebuild's windows open without waiting.
class CPresetMapComponent : public juce::Component, public juce::Button::Listener, public CMorpherUtil
{
public:
    static constexpr int kRebuildItemId = 1;
    static constexpr int kMaxButtonSize = 32;

    // The sources of a morph press: up to four records with their points in map-view pixels.
    struct NearestFour
    {
        std::array<const PresetMapRecord*, kSourceCount> records {};
        std::array<juce::Point<float>, kSourceCount> points {};
        int count = 0;
    };

    explicit CPresetMapComponent(ISoundMapSupport& support);
    ~CPresetMapComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void buttonClicked(juce::Button* button) override;

    void setSelector(IPresetSelector* newSelector) { selector = newSelector; }
    float getZoom() const { return zoom; }
    void setZoom(float newZoom);

    // Shows exactly the buttons whose type (modulo 32) has its bit set in the mask.
    void applyInstrumentMask(std::uint32_t mask);
    // Highlights exactly the buttons of the given records; with show, those are made visible.
    void highlightRecords(std::span<const PresetMapRecord* const> highlighted, bool show);
    // The four visible presets nearest to a point of the map view, in the order they were found.
    NearestFour findNearestFour(float x, float y) const;

    const PresetMapData& getRecords() const { return records; }
    const juce::Image& getBackground() const { return background; }
    const std::vector<std::unique_ptr<PresetMapButton>>& getButtons() const { return buttons; }

    // Told the item id picked from a menu, 0 for none.
    using MenuChosen = std::function<void(int itemId)>;
    // Shows the right-button menu and returns; chosen is told the pick later. The JUCE popup at
    // the pointer by default; tests put a scripted answer in its place.
    std::function<void(juce::PopupMenu&, MenuChosen chosen)> showMenu;

    // The rebuild the user is being taken through, from the menu's pick until it ends.
    MapRebuildFlow* getRebuild() const { return rebuild.get(); }

private:
    void loadBackground();
    void openRebuildMenu();
    void startRebuild();
    void rebuildEnded(MapRebuildFlow::Result result);
    void morphPress(const juce::MouseEvent& event);

    ISoundMapSupport& mapSupport;
    PresetMapData records;
    juce::Image background;
    IPresetSelector* selector = nullptr;
    float zoom = 1.0f;
    std::vector<std::unique_ptr<PresetMapButton>> buttons;
    // draws a picture in place of one that did not decode
    std::unique_ptr<MapBackgroundWriter> backgroundWriter;
    std::unique_ptr<MapRebuildFlow> rebuild;
};
