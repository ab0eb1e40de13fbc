#pragma once

#include "soundmap/IPresetSelector.h"
#include "soundmap/PresetListSorter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace juce
{
class ViewportExt;
}

class CInstSelectorComponent;
class CMapNavigator;
class CMorpherComponent;
class CPresetBrowserBar;
class CPresetListComponent;
class CPresetMapComponent;
class ISoundMapSupport;
class SliderExt;
struct PresetMapRecord;

// The sound map browser's panel: the list, map and morph views, the top bar, the navigator,
// the zoom controls and the instrument filter. It keeps the current preset, the back and forward
// history and the four snapshot slots, and it alone talks to the plug-in.
class CPresetBrowser : public juce::Component,
                       public juce::ChangeListener,
                       public juce::ActionListener,
                       public IPresetSelector,
                       public juce::Slider::Listener,
                       public juce::Button::Listener
{
public:
    static constexpr int kWidth = 640;
    // Tall enough for the filter column, which ends 542 pixels down.
    static constexpr int kHeight = 542;
    static constexpr int kViewSize = 512;
    // The words on presets left off the map take a strip this high under the views.
    static constexpr int kLeftOutHeight = 80;
    static constexpr double kMinZoom = 0.5;
    static constexpr double kMaxZoom = 5.0;

    // Items of the developer tool menu.
    enum ToolItem
    {
        kComparePresets = 1,
        kBuildFeatures,
        kInsertCoordinates,
        kBuildBackground,
        kRunScaling,
        kShowInfos,
    };

    explicit CPresetBrowser(ISoundMapSupport& support);
    ~CPresetBrowser() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Makes the record current; unless dontLoad, the plug-in loads it first. A nested call while
    // one runs is ignored.
    virtual void selectPreset(const PresetMapRecord* record, bool dontLoad);
    // Records the current preset in the history and makes the record current without loading it.
    virtual void selectPresetWithHistory(const PresetMapRecord* record);

    // Records the current preset in the history, then loads the record and makes it current.
    void selectPreset(const PresetMapRecord* record) override;
    void closeBrowser() override;

    // The record with that id in the map's list becomes current without loading; an unknown id
    // changes nothing.
    void selectPresetById(int id);
    void storeSnapshot(int slot);
    void loadSnapshot(int slot);
    // Opens the "Generation settings" dialog and returns; accepted is told whether it ended with OK.
    void showGenerationSettings(std::function<void(bool accepted)> done);

    void actionListenerCallback(const juce::String& action) override;
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    const PresetMapRecord* getCurrent() const { return current; }
    const std::vector<const PresetMapRecord*>& getBackHistory() const { return backHistory; }
    const std::vector<const PresetMapRecord*>& getForwardHistory() const { return forwardHistory; }
    const PresetListSorter::SnapshotSlots& getSnapshots() const { return snapshots; }

    CPresetListComponent& getList() { return *list; }
    CMorpherComponent& getMorpher() { return *morpher; }
    juce::ViewportExt& getViewport() { return *viewport; }
    CPresetMapComponent& getMap() { return *map; }
    CInstSelectorComponent& getSelector() { return *selector; }
    CMapNavigator& getNavigator() { return *navigator; }
    SliderExt& getZoomSlider() { return *zoomSlider; }
    CPresetBrowserBar& getBar() { return *bar; }
    juce::ImageButton& getZoomButton(int index) { return *zoomButtons[(std::size_t)index]; }
    // What the browser says of the presets of the library that have no place on the map, made
    // with the browser; null when there are none.
    juce::TextEditor* getLeftOutNote() { return leftOutNote.get(); }

    // Told the item picked from a menu, 0 for none.
    using MenuChosen = std::function<void(int itemId)>;
    // Shows the developer tool menu and returns; chosen is told the pick later. The JUCE popup by
    // default; tests put a scripted answer in its place.
    std::function<void(juce::PopupMenu&, MenuChosen chosen)> showMenu;
    // Opens the "Generation settings" dialog; done is told whether it ended with OK.
    std::function<void(std::function<void(bool accepted)> done)> runSettingsDialog;

private:
    // Appends the current preset to the back history and clears the forward history, unless the
    // record is already current or a selection is under way; false when nothing is to be done.
    bool recordHistory(const PresetMapRecord* record);
    void showView(juce::Component& view);
    int storedSnapshotCount() const;
    void setZoomValue(double value);
    void openToolMenu();
    // Runs an item of the developer tool menu; false when the browser must not be touched
    // afterwards or the history buttons are to be left alone.
    bool runToolItem(int item);
    // The layout of the whole library computed here, then the browser closes.
    void runScaling();
    void updateHistoryButtons();

    ISoundMapSupport& support;
    std::vector<const PresetMapRecord*> backHistory;
    std::vector<const PresetMapRecord*> forwardHistory;
    const PresetMapRecord* current = nullptr;
    PresetListSorter::SnapshotSlots snapshots {};
    int busy = 0;

    std::unique_ptr<CPresetListComponent> list;
    std::unique_ptr<CMorpherComponent> morpher;
    std::unique_ptr<juce::ViewportExt> viewport;
    CPresetMapComponent* map = nullptr; // owned by the viewport
    std::unique_ptr<CInstSelectorComponent> selector;
    std::unique_ptr<CMapNavigator> navigator;
    std::unique_ptr<SliderExt> zoomSlider;
    std::unique_ptr<CPresetBrowserBar> bar;
    std::array<std::unique_ptr<juce::ImageButton>, 4> zoomButtons;
    std::unique_ptr<juce::TextEditor> leftOutNote;
};
