/*
 * Drives the preset map view over an in-memory library and a cache file in a scratch folder. The
 * fixture turns placed points into presets and cache records with the same numbering, writes the
 * cache and then builds the view, so one index names a button, its record and its sound. The tests
 * call the zoom, filter and mouse methods directly and read the outcome from button bounds, the
 * recording selector, or the ids and lock values noted by the support.
 */
#include "tests/presets/ScratchFolderTest.h"
#include "tests/soundmap/FakeMapSupport.h"
#include "tests/soundmap/MapMouseEvents.h"
#include "tests/soundmap/ScriptedDialogs.h"
#include "tests/support/DesktopAtoms.h"
#include "tests/gui/support/MessageDispatch.h"

#include "soundmap/CPresetMapComponent.h"
#include "soundmap/IPresetSelector.h"

#include <gtest/gtest.h>

namespace
{

constexpr int kMapLive = 20;
constexpr int kRebuildTimeoutMs = 20000;

// x and y are the button's top-left corner in map units; at zoom 1 its centre lies 8 further on in
// both directions.
struct Placed
{
    int type;
    float x, y;
};

class FakeSelector : public IPresetSelector
{
public:
    void selectPreset(const PresetMapRecord* record) override { selected.push_back(record); }
    void closeBrowser() override { ++closeCount; }

    std::vector<const PresetMapRecord*> selected;
    int closeCount = 0;
};

class CPresetMapComponentTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        std::filesystem::create_directories(userData() / "save");
    }

    void TearDown() override
    {
        // The view holds a reference to the support, so it must go first, and both go before the
        // base class does its own teardown.
        map.reset();
        support.reset();
        ScratchFolderTest::TearDown();
    }

    // A library of one preset per placed record, its cache, and a map view over it. Preset n has
    // the value n at the live parameter.
    CPresetMapComponent& makeMap(const std::vector<Placed>& placed)
    {
        // The old view must be gone before support is replaced below, because it still refers to
        // the old one. References and record pointers from an earlier call are dead from here on.
        map.reset();
        std::vector<FakeMapSupport::Preset> presets;
        PresetMapData data;
        for (std::size_t n = 0; n < placed.size(); ++n)
        {
            const std::string name = "P" + std::to_string(n);
            presets.push_back({name, "B", placed[n].type, {{kMapLive, (float)n}}});
            PresetMapRecord record;
            // Has to match the id FakeMapSupport gives the preset at position n, or a button would
            // load another preset's sound: n = 2 is 1001003 in both.
            record.id = FakeMapSupport::kFirstId + (int)n;
            record.type = placed[n].type;
            record.x = placed[n].x;
            record.y = placed[n].y;
            record.setName(name);
            data.add(record);
        }
        // Written before the view is built, since the positions reach it through this cache; the
        // path is the one getPresetCachePath returns.
        data.writeCache("save/presetCache.dat", settings());
        support = std::make_unique<FakeMapSupport>(settings(), presets);
        map = std::make_unique<CPresetMapComponent>(*support);
        return *map;
    }

    const PresetMapRecord* record(int n) const { return &map->getRecords().getRecords()[(std::size_t)n]; }
    PresetMapButton& button(int n) const { return *map->getButtons()[(std::size_t)n]; }

    DesktopAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<FakeMapSupport> support;
    std::unique_ptr<CPresetMapComponent> map;
};

TEST_F(CPresetMapComponentTest, EveryRecordBecomesAButtonOverThePlane)
{
    CPresetMapComponent& view = makeMap({{1, 10.7f, 20.2f}, {3, 1020.0f, 1020.0f}});
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 1024, 1024), view.getBounds());
    ASSERT_EQ(2u, view.getButtons().size());
    EXPECT_EQ(juce::Rectangle<int>(10, 20, 16, 16), button(0).getBounds());
    EXPECT_EQ(record(0), button(0).getRecord());
    EXPECT_EQ("P0", button(0).getTooltip());
    EXPECT_TRUE(button(0).isVisible());
    // a preset near the corner reaches beyond the plane
    EXPECT_EQ(juce::Rectangle<int>(1020, 1020, 16, 16), button(1).getBounds());
    // the buttons come first, the arrows overlay on top of them
    EXPECT_EQ(&button(0), view.getChildComponent(0));
    EXPECT_EQ(view.getArrows(), view.getChildComponent(2));

    // no picture: the plane's own colour
    EXPECT_FALSE(view.getBackground().isValid());
    EXPECT_EQ(juce::Colour(218, 218, 225), view.createComponentSnapshot({500, 500, 4, 4}).getPixelAt(1, 1));
}

TEST_F(CPresetMapComponentTest, ThePictureIsStretchedOverThePlane)
{
    juce::Image picture(juce::Image::RGB, 1024, 1024, true);
    picture.clear(picture.getBounds(), juce::Colour(10, 20, 200));
    {
        // The inner scope closes the stream, so the picture is complete on disk before makeMap
        // builds the view that reads it.
        juce::FileOutputStream out(juce::File(userData().string() + "/save/mapBackground.png"));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, out));
    }
    CPresetMapComponent& view = makeMap({});
    ASSERT_TRUE(view.getBackground().isValid());
    view.setZoom(2.0f);
    // At zoom 2 the plane is 2048 wide, so x = 1900 lies beyond the picture's own 1024 pixels and
    // has its colour only if the picture is stretched. PNG is lossless, which allows an exact
    // comparison.
    EXPECT_EQ(juce::Colour(10, 20, 200), view.createComponentSnapshot({1900, 100, 4, 4}).getPixelAt(1, 1));
}

TEST_F(CPresetMapComponentTest, ZoomScalesPositionsButtonsAndThePlane)
{
    struct Case
    {
        float zoom;
        juce::Rectangle<int> button;
        int plane;
    };
    // Bounds are scaled from the map position and cut to whole pixels: 101.5 * 2.5 = 253.75 gives
    // 253, and 16 * 0.1 = 1.6 gives a button of 1. One view runs through the cases in turn, and
    // the zoom is absolute: 0.5 after 2.5 gives a plane of 512, not 1280.
    const Case cases[] = {
        {1.0f, {101, 50, 16, 16}, 1024},
        {2.5f, {253, 125, 32, 32}, 2560}, // 40 capped to 32
        {0.5f, {50, 25, 8, 8}, 512},
        {0.1f, {10, 5, 1, 1}, 102},
    };
    CPresetMapComponent& view = makeMap({{0, 101.5f, 50.0f}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zoom);
        view.setZoom(c.zoom);
        EXPECT_EQ(c.zoom, view.getZoom());
        EXPECT_EQ(c.button, button(0).getBounds());
        EXPECT_EQ(c.plane, view.getWidth());
        EXPECT_EQ(c.plane, view.getHeight());
    }
}

// Counts the move and resize notifications a component sends.
class MoveCounter : public juce::ComponentListener
{
public:
    void componentMovedOrResized(juce::Component&, bool, bool) override { ++count; }
    int count = 0;
};

// A zoom step sends none of JUCE's per-component notifications: not for the buttons (a map holds
// hundreds), and not for the plane, whose picture in the navigator shows the whole map anyway.
TEST_F(CPresetMapComponentTest, ZoomTellsNoComponentListener)
{
    CPresetMapComponent& view = makeMap({{0, 101.5f, 50.0f}, {1, 500.0f, 500.0f}});
    MoveCounter planeMoves;
    MoveCounter buttonMoves;
    view.addComponentListener(&planeMoves);
    button(1).addComponentListener(&buttonMoves);

    for (const float zoom : {2.0f, 5.0f, 0.5f})
        view.setZoom(zoom);

    EXPECT_EQ(0, planeMoves.count);
    EXPECT_EQ(0, buttonMoves.count);
    // The silence must not come from a zoom that did nothing, so the result of the last step is
    // checked too: 500 * 0.5 = 250, size 8.
    EXPECT_EQ(juce::Rectangle<int>(250, 250, 8, 8), button(1).getBounds());
    EXPECT_EQ(512, view.getWidth());
    // The view outlives these local counters, so they have to be taken off before the test
    // returns.
    view.removeComponentListener(&planeMoves);
    button(1).removeComponentListener(&buttonMoves);
}

// Five presets whose button centres lie 1 to 5 map units right of the press at (500, 500).
TEST_F(CPresetMapComponentTest, TheFourNearestVisiblePresetsAreTheSources)
{
    struct Case
    {
        const char* label;
        std::vector<Placed> placed;
        std::uint32_t mask;
        std::vector<int> expected; // record per slot, -1 for an empty slot
    };
    // A button at 492 + offset has its centre at 500 + offset. The numbers in the labels are
    // squared distances, so offset 3 counts as 9.
    const auto at = [](float offset) { return Placed {1, 492.0f + offset, 492.0f}; };
    // The first four visible records fill the slots in record order, and a nearer one that comes
    // later takes over the farthest slot, so the slots are not sorted by distance. In the tie case
    // slots 0 and 1 both stand at 16, and record 4, at 4, goes into slot 0. The hidden record of
    // the next case lies right under the press and still gets no slot.
    const Case cases[] = {
        {"distances 9 1 4 16 25: the fifth is farthest", {at(3), at(1), at(2), at(4), at(5)}, ~0u, {0, 1, 2, 3}},
        {"distances 25 1 4 16 9: the fifth replaces the first", {at(5), at(1), at(2), at(4), at(3)}, ~0u, {4, 1, 2, 3}},
        {"ties: the lower slot is replaced",
         {at(4), Placed {1, 492.0f, 496.0f}, at(1), Placed {1, 492.0f, 493.0f}, at(2)},
         ~0u,
         {4, 1, 2, 3}},
        {"hidden presets are passed over", {at(1), {2, 492.0f, 492.0f}, at(3), at(4), at(5)}, 1u << 1, {0, 2, 3, 4}},
        {"fewer presets than four", {at(2), at(1)}, ~0u, {0, 1, -1, -1}},
        {"none visible", {at(2), at(1)}, 0u, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        CPresetMapComponent& view = makeMap(c.placed);
        view.applyInstrumentMask(c.mask);
        const CPresetMapComponent::NearestFour nearest = view.findNearestFour(500.0f, 500.0f);
        int filled = 0;
        for (std::size_t k = 0; k < 4; ++k)
        {
            const int n = c.expected[k];
            EXPECT_EQ(n < 0 ? nullptr : record(n), nearest.records[k]) << k;
            if (n < 0)
                continue;
            ++filled;
            const juce::Rectangle<int> bounds = button(n).getBounds();
            EXPECT_EQ(juce::Point<float>((float)bounds.getX() + 8, (float)bounds.getY() + 8), nearest.points[k]);
        }
        EXPECT_EQ(filled, nearest.count);
    }
}

TEST_F(CPresetMapComponentTest, TheNearestFourFollowTheZoom)
{
    CPresetMapComponent& view = makeMap({{0, 100.0f, 100.0f}, {0, 300.0f, 100.0f}, {0, 100.0f, 300.0f},
                                         {0, 300.0f, 300.0f}, {0, 200.0f, 200.0f}});
    view.setZoom(2.0f);
    // (616, 216) in view pixels is (308, 108) on the map: the centre of the second preset, whose
    // 32-pixel button's centre is the point of its slot
    const CPresetMapComponent::NearestFour nearest = view.findNearestFour(616.0f, 216.0f);
    // The squared map distances of the first four are 40000, 0, 80000 and 40000, so the fifth
    // preset, at 20000, takes slot 2. Its point is in view pixels: 200 * 2 + 16 = 416.
    ASSERT_EQ(4, nearest.count);
    EXPECT_EQ(record(1), nearest.records[1]);
    EXPECT_EQ(juce::Point<float>(616.0f, 216.0f), nearest.points[1]);
    // the middle preset replaces the farthest, the third
    EXPECT_EQ(record(4), nearest.records[2]);
    EXPECT_EQ(juce::Point<float>(416.0f, 416.0f), nearest.points[2]);
}

TEST_F(CPresetMapComponentTest, TheFilterHidesTypesAndAHighlightCanShowThemAgain)
{
    CPresetMapComponent& view = makeMap({{0, 0, 0}, {1, 0, 0}, {11, 0, 0}, {13, 0, 0}, {-1, 0, 0}});
    // Bit n stands for type n. Type -1 has no bit and is expected to be hidden.
    view.applyInstrumentMask((1u << 1) | (1u << 13));
    const bool visible[] = {false, true, false, true, false};
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(visible[n], button(n).isVisible()) << n;

    const PresetMapRecord* chosen[] = {record(2)};
    view.highlightRecords(chosen, true);
    EXPECT_TRUE(button(2).isVisible());
    EXPECT_TRUE(button(2).getToggleState());
    EXPECT_FALSE(button(1).getToggleState());

    // a new highlight replaces the old one; without show nothing is revealed
    const PresetMapRecord* others[] = {record(0), record(3)};
    view.highlightRecords(others, false);
    EXPECT_FALSE(button(2).getToggleState());
    EXPECT_TRUE(button(0).getToggleState());
    EXPECT_FALSE(button(0).isVisible());
    EXPECT_TRUE(button(3).getToggleState());
}

TEST_F(CPresetMapComponentTest, AClickOnAShapeSelectsItsPresetThroughTheSelector)
{
    makeMap({{1, 10, 10}, {2, 40, 10}});
    button(1).triggerClick(); // no selector yet: nothing to call
    dispatchMessagesFor(100);

    FakeSelector selector;
    map->setSelector(&selector);
    button(1).triggerClick();
    dispatchMessagesFor(100);
    EXPECT_EQ(std::vector<const PresetMapRecord*> {record(1)}, selector.selected);
    EXPECT_TRUE(support->loadedIds.empty()); // the browser loads it, not the map
}

TEST_F(CPresetMapComponentTest, APressOnThePlaneMorphsBetweenTheNearestPresets)
{
    // three presets, one hidden by the filter: the two visible ones are the sources
    CPresetMapComponent& view = makeMap({{1, 100, 100}, {2, 300, 100}, {3, 150, 100}});
    // The hidden preset has its centre at (158, 108), exactly under the press below, and would
    // upset the blend if it counted.
    view.applyInstrumentMask((1u << 1) | (1u << 2));

    // centres (108, 108) and (308, 108): 50 and 150 pixels from the press
    view.mouseDown(mouseEventAt(view, 158.0f, 108.0f));
    EXPECT_EQ((std::vector<int> {FakeMapSupport::kFirstId, FakeMapSupport::kFirstId + 1}), support->loadedIds);
    // One whole-program write, made while the process lock stood at 1; the next check shows that
    // the count went back to 0.
    EXPECT_EQ(std::vector<int> {1}, support->lockWhileApplying);
    EXPECT_EQ(0, support->getProcessLock()->load());
    // The live values of the two sources are 0 and 1. The press is 50 of the 200 pixels along the
    // line between them, which gives 0.25; the drag to x = 258 is 150 along and gives 0.75.
    EXPECT_NEAR(0.25f, support->currentRecord().getParameter(kMapLive), 1e-6f);
    EXPECT_TRUE(button(0).getToggleState());
    EXPECT_TRUE(button(1).getToggleState());
    EXPECT_FALSE(button(2).getToggleState());

    view.mouseDrag(mouseEventAt(view, 258.0f, 108.0f));
    EXPECT_NEAR(0.75f, support->currentRecord().getParameter(kMapLive), 1e-6f);
    view.mouseUp(mouseEventAt(view, 258.0f, 108.0f));
    EXPECT_TRUE(view.isArrowShown());
}

TEST_F(CPresetMapComponentTest, APressWithFewerThanTwoVisiblePresetsDoesNothing)
{
    CPresetMapComponent& view = makeMap({{1, 100, 100}, {2, 300, 100}});
    view.applyInstrumentMask(1u << 1);
    // One preset is left, and a morph needs two. The drag and the release also have to cope with a
    // press that started nothing.
    view.mouseDown(mouseEventAt(view, 158.0f, 108.0f));
    view.mouseDrag(mouseEventAt(view, 200.0f, 108.0f));
    view.mouseUp(mouseEventAt(view, 200.0f, 108.0f));

    EXPECT_TRUE(support->loadedIds.empty());
    EXPECT_TRUE(support->lockWhileApplying.empty());
    EXPECT_TRUE(support->pushedLive.empty());
    EXPECT_FALSE(view.isArrowShown());
}

TEST_F(CPresetMapComponentTest, TheRightButtonOffersTheRebuildAndClosesTheBrowserOnlyWhenItRan)
{
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    struct Case
    {
        const char* label;
        int menuChoice;
        bool answerOk;
        std::size_t questions;
        int closes;
    };
    // Menu result 0 means dismissed, so no question follows even with an OK lined up. The browser
    // closes after a rebuild that ran, not after a declined question.
    const Case cases[] = {
        {"menu dismissed", 0, true, 0, 0},
        {"rebuild declined", CPresetMapComponent::kRebuildItemId, false, 1, 0},
        {"rebuild run", CPresetMapComponent::kRebuildItemId, true, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // the accepted rebuild shows its progress window, which needs a display
        if (c.answerOk && c.menuChoice != 0 && !atoms.isAvailable())
            continue;
        CPresetMapComponent& view = makeMap({{1, 100, 100}, {2, 300, 100}});
        FakeSelector selector;
        view.setSelector(&selector);
        juce::StringArray items;
        view.showMenu = [&](juce::PopupMenu& menu, CPresetMapComponent::MenuChosen chosen) {
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                items.add(juce::String(it.getItem().itemID) + " " + it.getItem().text);
            chosen(c.menuChoice);
        };
        const ScriptedDialogs dialogs(c.answerOk);
        view.mouseDown(mouseEventAt(view, 158.0f, 108.0f, right));
        // a run goes on behind its window after the press has returned
        ASSERT_TRUE(dispatchMessagesUntil([&] { return view.getRebuild() == nullptr; }, kRebuildTimeoutMs));

        EXPECT_EQ(juce::StringArray("1 Rebuild map..."), items);
        EXPECT_EQ(c.questions, dialogs.questions.size());
        EXPECT_EQ(c.closes, selector.closeCount);
        EXPECT_EQ(0, support->getProcessLock()->load());
        EXPECT_FALSE(view.isArrowShown()); // no morph on the right button
    }
}

// The map may go while its menu or the rebuild's message is open: what is answered afterwards
// finds nothing to act on.
TEST_F(CPresetMapComponentTest, AnswersThatComeAfterTheMapHasGoneDoNothing)
{
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    // The first pass keeps the menu's callback and calls it after the map is gone. The second lets
    // the rebuild run until its message is held open, and dismisses that afterwards.
    for (const bool lateMenu : {true, false})
    {
        SCOPED_TRACE(lateMenu ? "the menu answered late" : "the message dismissed late");
        CPresetMapComponent& view = makeMap({{1, 100, 100}, {2, 300, 100}});
        FakeSelector selector;
        view.setSelector(&selector);
        CPresetMapComponent::MenuChosen held;
        view.showMenu = [&](juce::PopupMenu&, CPresetMapComponent::MenuChosen chosen) {
            if (lateMenu)
                held = std::move(chosen);
            else
                chosen(CPresetMapComponent::kRebuildItemId);
        };
        ScriptedDialogs dialogs(true);
        dialogs.holdMessages = true;
        view.mouseDown(mouseEventAt(view, 158.0f, 108.0f, right));
        if (!lateMenu)
        {
            ASSERT_TRUE(dispatchMessagesUntil([&] { return !dialogs.heldMessages.empty(); }, kRebuildTimeoutMs));
        }
        // Destroys the view alone: the support stays so that its lock can be read below, and the
        // reference view dangles from here on.
        map.reset();
        if (lateMenu)
            held(CPresetMapComponent::kRebuildItemId);
        dialogs.dismissHeld();
        dispatchMessagesFor(100);
        // A late menu answer must not get as far as the question. In the second pass the question
        // came before the map went, hence 1, but the browser is not closed as it is after an
        // ordinary run.
        EXPECT_EQ(lateMenu ? 0u : 1u, dialogs.questions.size());
        EXPECT_EQ(0, selector.closeCount);
        EXPECT_EQ(0, support->getProcessLock()->load());
    }
}

} // namespace
