/*
 * Holds one current preset and keeps three views of the library (list, morpher, zoomable map) in
 * line with it. The bar, the morpher and the zoom buttons send short action strings to one
 * dispatcher, while picks in the map and list come in through the selector interface. Every change
 * of preset ends in selectPreset, which loads on request and then updates the map, navigator, list
 * and bar. History and snapshots hold pointers to records, not copies, so the records must outlive
 * them. Menu and dialog answers come later, so their callbacks check that the browser still
 * exists.
 */
#include "soundmap/CPresetBrowser.h"

#include "presets/FileDialogs.h"
#include "presets/ISoundMapSupport.h"
#include "presets/SoundMapSupportImpl.h"
#include "soundmap/BrowserPictures.h"
#include "soundmap/CInstSelectorComponent.h"
#include "soundmap/CMapLookAndFeel.h"
#include "soundmap/CMDSScalerEngine.h"
#include "soundmap/CMapNavigator.h"
#include "soundmap/CMorpherComponent.h"
#include "soundmap/CPresetBrowserBar.h"
#include "soundmap/CPresetListComponent.h"
#include "soundmap/CPresetMapComponent.h"
#include "soundmap/MapBuilderSettings.h"
#include "soundmap/PresetMapData.h"
#include "soundmap/SliderExt.h"
#include "soundmap/ViewportExt.h"

#include <algorithm>

namespace
{

// These offsets stack without gaps: the navigator is a 128-pixel square below the 30-pixel bar, so
// the slider starts at 158, the zoom buttons at 158 + 24 = 182 and the selector at 182 + 23 = 205.
// Changing one height means moving everything below it.
constexpr int kBarHeight = 30;
constexpr int kColumnWidth = 128;
constexpr int kSliderY = 158;
constexpr int kSliderHeight = 24;
constexpr int kZoomButtonY = 182;
// The four zoom buttons fill the column side by side, the last one ending at the panel's edge.
constexpr int kZoomButtonWidth = kColumnWidth / 4;
constexpr int kZoomButtonHeight = 23;
constexpr int kSelectorY = 205;
constexpr int kValueBoxWidth = 32;
constexpr int kValueBoxHeight = 20;
constexpr int kSnapshotsNeeded = 2;

// Zoom buttons in their row: zoom out, zoom in, zoom actual, zoom fit.
struct ZoomButton
{
    const char* name;
    const char* label;
    const char* action;
};

// The position in this table ties a button to its action: the constructor and buttonClicked both
// use the same index here and in zoomButtons, so the two must keep the same length and order.
constexpr ZoomButton kZoomButtons[] = {
    {"zoom in", "-", "ZO"},
    {"zoom in", "+", "ZI"},
    {"zoom actual", "1:1", "ZA"},
    {"zoom fit", "fit", "ZF"},
};

// The load and store actions of the slots North, East, South, West.
constexpr const char* kLoadActions[] = {"FN", "FE", "FS", "FW"};
// Both action tables are indexed by snapshot slot, so "FE" and "fe" mean slot 1. The bar shows its
// buttons in another order, which does no harm because actions are matched by text.
constexpr const char* kStoreActions[] = {"fn", "fe", "fs", "fw"};

constexpr const char* kNotEnoughTitle = "Not Enough Snapshots";

// A count with its thousands apart, as 16,384.
juce::String countText(int count)
{
    juce::String digits(count);
    // Works from the right so that the inserted commas don't shift the positions still to come:
    // 1234567 becomes 1234,567 at 4 and then 1,234,567 at 1. Three digits or fewer start at 0 or
    // below and stay as they are.
    for (int at = digits.length() - 3; at > 0; at -= 3)
        digits = digits.substring(0, at) + "," + digits.substring(at);
    return digits;
}

// What the map leaves out and why: the map's limits, then one line per sub-bank.
juce::String leftOutText(const std::vector<ISoundMapSupport::PresetsWithoutId>& without)
{
    int total = 0;
    for (const auto& presets : without)
        total += presets.count;
    juce::String text = countText(total) + (total == 1 ? " preset of the library is" : " presets of the library are")
                        + " not on the map. The map holds up to " + countText(SoundMapSupportImpl::kPackedPresets)
                        + " presets in each of the first " + countText(SoundMapSupportImpl::kPackedSubBanks)
                        + " sub-banks of the first " + countText(SoundMapSupportImpl::kPackedBanks)
                        + " banks, and up to " + countText(SoundMapSupportImpl::kDecimalLimit)
                        + " presets in each of the first " + countText(SoundMapSupportImpl::kDecimalLimit)
                        + " sub-banks of the first " + countText(SoundMapSupportImpl::kDecimalLimit)
                        + " banks. Left out:";
    for (const auto& presets : without)
    {
        // The stored index counts from 0 and the text from 1: first 9 with count 3 reads "presets
        // 10 to 12", and a count of 1 makes both ends equal and gives the singular form.
        const int first = presets.first + 1;
        const int last = presets.first + presets.count;
        text << "\n" << juce::String::fromUTF8(presets.bank.c_str()) << " / "
             << juce::String::fromUTF8(presets.subBank.c_str()) << ": "
             << (first == last ? "preset " + countText(first) : "presets " + countText(first) + " to " + countText(last));
    }
    return text;
}

} // namespace

// The two function members get their real JUCE implementations here and can be replaced
// afterwards. The deletion check ties an open menu to the life of this component.
CPresetBrowser::CPresetBrowser(ISoundMapSupport& support)
    : showMenu([this](juce::PopupMenu& menu, MenuChosen chosen) {
          menu.showMenuAsync(juce::PopupMenu::Options().withDeletionCheck(*this), std::move(chosen));
      }),
      runSettingsDialog([this](std::function<void(bool)> done) {
          MapBuilderSettings::openGenerationSettingsDialog(this, std::move(done));
      }),
      support(support)
{
    list = std::make_unique<CPresetListComponent>();
    addAndMakeVisible(*list);
    morpher = std::make_unique<CMorpherComponent>(support);
    addAndMakeVisible(*morpher);
    viewport = std::make_unique<juce::ViewportExt>("map viewport");
    addAndMakeVisible(*viewport);
    map = new CPresetMapComponent(support);
    // Passing true hands the map to the viewport, which deletes it; the raw pointer kept here is
    // valid only as long as the viewport is.
    viewport->setViewedComponent(map, true);
    selector = std::make_unique<CInstSelectorComponent>();
    addAndMakeVisible(*selector);
    navigator = std::make_unique<CMapNavigator>();
    addAndMakeVisible(*navigator);
    zoomSlider = std::make_unique<SliderExt>("zoom slider");
    addAndMakeVisible(*zoomSlider);
    bar = std::make_unique<CPresetBrowserBar>();
    addAndMakeVisible(*bar);
    for (std::size_t i = 0; i < zoomButtons.size(); ++i)
    {
        const ZoomButton& face = kZoomButtons[i];
        zoomButtons[i] = std::make_unique<juce::ImageButton>(face.name);
        BrowserPictures::setFaces(*zoomButtons[i], kZoomButtonWidth, kZoomButtonHeight, face.label);
        zoomButtons[i]->addListener(this);
        addAndMakeVisible(*zoomButtons[i]);
    }

    zoomSlider->setSliderStyle(juce::Slider::LinearHorizontal);
    zoomSlider->setRange(kMinZoom, kMaxZoom);
    zoomSlider->setTextBoxStyle(juce::Slider::TextBoxRight, true, kValueBoxWidth, kValueBoxHeight);
    zoomSlider->setColour(juce::Slider::backgroundColourId, CMapLookAndFeel::kBackground);
    zoomSlider->setColour(juce::Slider::textBoxTextColourId, CMapLookAndFeel::kForeground);
    zoomSlider->setColour(juce::Slider::textBoxBackgroundColourId, CMapLookAndFeel::kBackground);
    zoomSlider->setTooltip("Map Zoom Factor");
    zoomSlider->addListener(this);

    navigator->setViewport(viewport.get());
    selector->addChangeListener(this);
    bar->addActionListener(this);
    morpher->addActionListener(this);

    map->setSelector(this);
    // The list works on the map's own records and on this object's snapshot slots by address. A
    // stored snapshot therefore needs no call to the list, but both targets have to stay alive
    // while the list uses them.
    list->setRecords(&map->getRecords());
    list->setSelector(this);
    list->setSnapshots(&snapshots);

    const std::vector<ISoundMapSupport::PresetsWithoutId> without = support.getPresetsWithoutId();
    if (!without.empty())
    {
        leftOutNote = std::make_unique<juce::TextEditor>("presets left out");
        leftOutNote->setMultiLine(true, true);
        leftOutNote->setReadOnly(true);
        leftOutNote->setCaretVisible(false);
        leftOutNote->setScrollbarsShown(true);
        leftOutNote->setColour(juce::TextEditor::backgroundColourId, CMapLookAndFeel::kBackground);
        leftOutNote->setColour(juce::TextEditor::textColourId, CMapLookAndFeel::kForeground);
        leftOutNote->setText(leftOutText(without), false);
        addAndMakeVisible(*leftOutNote);
    }

    // The asynchronous notification delivers the first sliderValueChanged from the message loop,
    // after construction has finished.
    zoomSlider->setValue(1.0, juce::sendNotificationAsync);
    showView(*viewport);
    // Setting the size triggers resized, which dereferences the child components, so it has to
    // come after they are all made. With the note the height is 542 + 80 = 622.
    setSize(kWidth, kHeight + (leftOutNote != nullptr ? kLeftOutHeight : 0));
}

CPresetBrowser::~CPresetBrowser()
{
    // The navigator leaves the viewport before the viewport and the map go.
    navigator.reset();
    // Default destruction would take the viewport, and the map with it, before the morpher and the
    // list. The list was given the address of the map's records, so it is released first by hand.
    list.reset();
    morpher.reset();
    viewport.reset();
}

void CPresetBrowser::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
}

void CPresetBrowser::resized()
{
    bar->setBounds(0, 0, CPresetBrowserBar::kWidth, kBarHeight);
    // The three views lie on top of each other in the same square; showView decides which one is
    // seen.
    for (juce::Component* view : {(juce::Component*)list.get(), (juce::Component*)morpher.get(), (juce::Component*)viewport.get()})
        view->setBounds(0, kBarHeight, kViewSize, kViewSize);
    navigator->setBounds(kViewSize, kBarHeight, kColumnWidth, kColumnWidth);
    zoomSlider->setBounds(kViewSize, kSliderY, kColumnWidth, kSliderHeight);
    for (std::size_t i = 0; i < zoomButtons.size(); ++i)
        zoomButtons[i]->setBounds(kViewSize + kZoomButtonWidth * (int)i, kZoomButtonY, kZoomButtonWidth, kZoomButtonHeight);
    selector->setBounds(kViewSize, kSelectorY, CInstSelectorComponent::kWidth, CInstSelectorComponent::kHeight);
    if (leftOutNote != nullptr)
        leftOutNote->setBounds(0, kHeight, kWidth, kLeftOutHeight);
}

// Leaves the history alone, which is why the back and forward actions and the snapshots can call
// it directly. Callers that want an entry in the history go through recordHistory first.
void CPresetBrowser::selectPreset(const PresetMapRecord* record, bool dontLoad)
{
    if (busy != 0 || record == nullptr)
        return;
    // While the counter is raised, selections that the calls below may send back return at once,
    // so they can neither recurse nor add to the history.
    ++busy;
    if (!dontLoad)
        support.loadPreset(record->id);
    // Set before the notification, so that anyone who asks for the current preset in answer to it
    // gets the new one.
    current = record;
    support.notifyPresetChanged();
    const PresetMapRecord* const highlighted[] = {record};
    map->highlightRecords(highlighted, true);
    if (map->isArrowShown())
    {
        map->hideArrow();
        map->repaint();
    }
    navigator->setCurrentRecord(record);
    list->selectRecord(record);
    bar->setPresetName(record->name);
    --busy;
}

// Has to run before selectPreset, while current still names the preset being left. Choosing the
// current preset again returns false, so it makes no duplicate entry and isn't loaded again.
bool CPresetBrowser::recordHistory(const PresetMapRecord* record)
{
    if (busy != 0 || record == nullptr || record == current)
        return false;
    if (current != nullptr)
    {
        backHistory.push_back(current);
        bar->setActionEnabled("<", true);
    }
    // A new choice starts a new branch: after going back from C to B, picking D leaves B on the
    // back history and drops C.
    forwardHistory.clear();
    bar->setActionEnabled(">", false);
    return true;
}

void CPresetBrowser::selectPresetWithHistory(const PresetMapRecord* record)
{
    if (recordHistory(record))
        selectPreset(record, true);
}

void CPresetBrowser::selectPreset(const PresetMapRecord* record)
{
    if (recordHistory(record))
        selectPreset(record, false);
}

void CPresetBrowser::closeBrowser()
{
    support.closeBrowserWindow();
}

void CPresetBrowser::selectPresetById(int id)
{
    if (const PresetMapRecord* record = map->getRecords().findById(id))
        selectPresetWithHistory(record);
}

void CPresetBrowser::storeSnapshot(int slot)
{
    if (current == nullptr || slot < 0 || slot >= (int)snapshots.size())
        return;
    // The list sees the change through the shared array, but the morpher has to be told. Storing
    // into a filled slot replaces its record.
    snapshots[(std::size_t)slot] = current;
    bar->showLoadButton(kLoadActions[slot], true);
    morpher->setSnapshot(current, slot);
}

void CPresetBrowser::loadSnapshot(int slot)
{
    if (slot < 0 || slot >= (int)snapshots.size())
        return;
    // An empty slot takes the current preset instead of loading, so one plain click on an unused
    // slot fills it. Loading a filled slot doesn't record the preset being left.
    if (const PresetMapRecord* record = snapshots[(std::size_t)slot])
        selectPreset(record, false);
    else
        storeSnapshot(slot);
}

void CPresetBrowser::showGenerationSettings(std::function<void(bool accepted)> done)
{
    runSettingsDialog(std::move(done));
}

int CPresetBrowser::storedSnapshotCount() const
{
    return (int)std::count_if(snapshots.begin(), snapshots.end(), [](const PresetMapRecord* r) { return r != nullptr; });
}

void CPresetBrowser::showView(juce::Component& view)
{
    for (juce::Component* each : {(juce::Component*)list.get(), (juce::Component*)morpher.get(), (juce::Component*)viewport.get()})
        each->setVisible(each == &view);
}

void CPresetBrowser::setZoomValue(double value)
{
    // The synchronous notification runs sliderValueChanged before this returns. The slider limits
    // the value to its range, so zooming in from 4.5 asks for 5.5 and ends at 5.0, and zooming out
    // from 1.0 ends at 0.5.
    zoomSlider->setValue(value, juce::sendNotificationSync);
}

void CPresetBrowser::updateHistoryButtons()
{
    bar->setActionEnabled("<", !backHistory.empty());
    bar->setActionEnabled(">", !forwardHistory.empty());
}

void CPresetBrowser::actionListenerCallback(const juce::String& action)
{
    if (action == "<" || action == ">")
    {
        // Both directions share one path with the stacks swapped. With A and B on the back history
        // and C current, "<" moves C to the forward history, takes B off and loads it, leaving
        // only A behind.
        auto& from = action == "<" ? backHistory : forwardHistory;
        auto& to = action == "<" ? forwardHistory : backHistory;
        if (!from.empty())
        {
            if (current != nullptr)
                to.push_back(current);
            const PresetMapRecord* record = from.back();
            from.pop_back();
            selectPreset(record, false);
        }
    }
    else if (action == "ZI")
        setZoomValue(zoomSlider->getValue() + 1.0);
    else if (action == "ZO")
        setZoomValue(zoomSlider->getValue() - 1.0);
    else if (action == "ZA")
        setZoomValue(1.0);
    else if (action == "ZF")
        setZoomValue(kMinZoom);
    else if (action == "SM")
        showView(*viewport);
    else if (action == "SL")
        showView(*list);
    else if (action == "SMo")
    {
        if (storedSnapshotCount() >= kSnapshotsNeeded)
            showView(*morpher);
        else
            FileDialogs::get().showMessage(kNotEnoughTitle,
                                           "You have to take at least two snapshots before entering the morphing view",
                                           {});
    }
    else if (action == "T")
    {
        openToolMenu();
        // Returns before the button refresh because the menu has only been opened; its callback
        // does the refresh when an item has been handled.
        return;
    }
    else
    {
        for (int slot = 0; slot < (int)snapshots.size(); ++slot)
        {
            if (action == kLoadActions[slot])
                loadSnapshot(slot);
            else if (action == kStoreActions[slot])
                storeSnapshot(slot);
        }
    }
    updateHistoryButtons();
}

void CPresetBrowser::openToolMenu()
{
    juce::PopupMenu menu;
    menu.addItem(kComparePresets, "Compare presets");
    menu.addItem(kBuildFeatures, "Build preset data for MDS");
    menu.addItem(kInsertCoordinates, "Insert coordinates and save");
    menu.addItem(kBuildBackground, "Build background image");
    menu.addItem(kRunScaling, "MDS");
    menu.addItem(kShowInfos, "Show infos");
    // The pick comes after this function has returned, so the callback holds a safe pointer that
    // turns null if the browser is deleted while the menu is open.
    const SafePointer<CPresetBrowser> self(this);
    showMenu(menu, [self](int item) {
        if (self != nullptr && self->runToolItem(item))
            self->updateHistoryButtons();
    });
}

bool CPresetBrowser::runToolItem(int item)
{
    switch (item)
    {
    case kComparePresets:
        if (storedSnapshotCount() < kSnapshotsNeeded)
            FileDialogs::get().showMessage(kNotEnoughTitle,
                                           "You have to take at least two snapshots before comparing presets", {});
        else
            morpher->showComparison();
        return true;
    case kInsertCoordinates:
        return false;
    case kBuildBackground:
    {
        PresetMapData data;
        data.readCache(support.getPresetCachePath(), support.getFileContext());
        data.saveBackgroundPng(support);
        return true;
    }
    case kRunScaling:
    {
        // The dialog also answers later, so the browser is checked again before the scaling
        // starts; a cancelled dialog does nothing.
        const SafePointer<CPresetBrowser> self(this);
        showGenerationSettings([self](bool accepted) {
            if (self != nullptr && accepted)
                self->runScaling();
        });
        return true;
    }
    default:
        return true;
    }
}

// Each step feeds the next: the features fill the table, the engine turns the table into points,
// and the points are handed over with the plug-in interface. It all runs within this call, so the
// caller waits until the layout is done.
void CPresetBrowser::runScaling()
{
    PresetMapData data;
    PresetMapData::FeatureTable features;
    data.collectFeatures(support, features);
    CMDSScalerEngine engine;
    PresetMapData::Points points;
    engine.computeLayout(points, features);
    data.setCoordinates(support, points);
    // the browser may be gone once this returns
    closeBrowser();
}

void CPresetBrowser::buttonClicked(juce::Button* button)
{
    for (std::size_t i = 0; i < zoomButtons.size(); ++i)
        if (button == zoomButtons[i].get())
        {
            actionListenerCallback(kZoomButtons[i].action);
            return;
        }
}

void CPresetBrowser::sliderValueChanged(juce::Slider* slider)
{
    if (slider != zoomSlider.get())
        return;
    // The visible area and the old size must be read before setZoom, because the centre is kept as
    // a fraction of the old map size.
    const juce::Rectangle<int> area = viewport->getViewArea();
    const int oldSize = (int)(map->getZoom() * (float)PresetMapData::kMapSize);
    if (oldSize <= 0)
        return;
    const float cx = ((float)area.getX() + (float)area.getWidth() * 0.5f) / (float)oldSize;
    const float cy = ((float)area.getY() + (float)area.getHeight() * 0.5f) / (float)oldSize;
    map->setZoom((float)zoomSlider->getValue());
    viewport->takeUpViewedComponentSize();
    const int newSize = (int)(map->getZoom() * (float)PresetMapData::kMapSize);
    // the visible width is used for both axes
    const int half = area.getWidth() / 2;
    // Puts the old centre back in the middle. If a 512-wide view starts at 144 on a 1000-pixel
    // map, its centre is 400 or 0.4; at 2000 pixels that is 800, so left becomes 800 - 256 = 544.
    // The inner limit stops at the far edge, and the outer one gives 0 when the map is smaller
    // than the view.
    const int left = std::max(0, std::min(newSize - kViewSize, (int)((float)newSize * cx) - half));
    const int top = std::max(0, std::min(newSize - kViewSize, (int)((float)newSize * cy) - half));
    viewport->setViewPosition(left, top);
}

void CPresetBrowser::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source != selector.get())
        return;
    const int mask = selector->getMask();
    // Map and list both get the mask, whichever is showing, so switching between them keeps the
    // same filter.
    map->applyInstrumentMask((std::uint32_t)mask);
    list->setInstrumentMask(mask);
}
