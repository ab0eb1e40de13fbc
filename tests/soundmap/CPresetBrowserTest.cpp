/*
 * Exercises the preset browser as a whole: map, list, toolbar, morph pad, zoom and instrument
 * filter, all fed from one fake support with four presets. A selection from any of the views ends
 * in one current preset, and the tests check that the other views, the history and the support's
 * list of loads agree with it. Most tests send the toolbar's action strings straight to the
 * browser through act(). The last ones build the real window instead, to check its layout, the
 * note on presets left out and its closing.
 */
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/presets/ScratchFolderTest.h"
#include "tests/soundmap/FakeMapSupport.h"
#include "tests/soundmap/ScriptedDialogs.h"
#include "tests/gui/support/MessageDispatch.h"
#include "tests/support/DesktopAtoms.h"

#include "soundmap/CInstSelectorComponent.h"
#include "soundmap/CMapLookAndFeel.h"
#include "soundmap/CMapNavigator.h"
#include "soundmap/CMorpherComponent.h"
#include "soundmap/CPresetBrowser.h"
#include "soundmap/CPresetBrowserBar.h"
#include "soundmap/CPresetBrowserWindow.h"
#include "soundmap/CPresetListComponent.h"
#include "soundmap/CPresetMapComponent.h"
#include "soundmap/SliderExt.h"
#include "soundmap/ViewportExt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The ids are consecutive and in the order of the preset list, so id - kA serves as the row in the
// unfiltered list and the tests can use the same numbers as indices of the map's buttons.
constexpr int kA = FakeMapSupport::kFirstId;
constexpr int kB = kA + 1;
constexpr int kC = kA + 2;
constexpr int kD = kA + 3;

// A browser over four presets A (pad), B (bass), C (lead) and D (bass), with the browser's look
// installed as the plug-in does.
class CPresetBrowserTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        // The cache is written into this folder below, so it has to exist first.
        std::filesystem::create_directories(userData() / "save");
        const std::vector<FakeMapSupport::Preset> presets = {
            {"A", "B", 1, {}}, {"B", "B", 2, {}}, {"C", "B", 3, {}}, {"D", "B", 2, {}}};
        PresetMapData data;
        const float places[][2] = {{100, 100}, {900, 100}, {100, 900}, {900, 900}};
        for (std::size_t n = 0; n < presets.size(); ++n)
        {
            PresetMapRecord record;
            record.id = kA + (int)n;
            record.type = presets[n].category;
            record.x = places[n][0];
            record.y = places[n][1];
            record.setName(presets[n].name);
            data.add(record);
        }
        // Written before the browser is built, so that the four records with their ids and places
        // are there when its map starts up.
        data.writeCache("save/presetCache.dat", settings());
        support = std::make_unique<FakeMapSupport>(settings(), presets);
        // Set before the browser exists, so that its components are created under the same look as
        // in use.
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        browser = std::make_unique<CPresetBrowser>(*support);
    }

    // The browser goes first, while its look and the support it refers to still exist. The default
    // look must then be cleared, because it points to a member of this fixture that is about to be
    // destroyed.
    void TearDown() override
    {
        browser.reset();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        support.reset();
        ScratchFolderTest::TearDown();
    }

    // Gives the map's own record, so the tests can compare addresses: the browser's current
    // preset, history and snapshots must be these very objects. The pointers are valid only while
    // the browser lives.
    const PresetMapRecord* record(int id) const { return browser->getMap().getRecords().findById(id); }
    // What the bar's history buttons allow: "<" then ">".
    std::string historyButtons() const
    {
        // A dash marks a disabled button: "<-" means that one can go back but not forward.
        return std::string(browser->getBar().findButton("<")->isEnabled() ? "<" : "-")
               + (browser->getBar().findButton(">")->isEnabled() ? ">" : "-");
    }
    // Calls the browser's listener directly, so the action takes effect at once, without the
    // message loop.
    void act(const char* action) { browser->actionListenerCallback(action); }

    DesktopAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;
    CMapLookAndFeel look;
    // Records the message boxes as title, bar and text, which is the form the tests on too few
    // snapshots compare with.
    ScriptedDialogs dialogs {false};
    std::unique_ptr<FakeMapSupport> support;
    std::unique_ptr<CPresetBrowser> browser;
};

TEST_F(CPresetBrowserTest, HistoryGoesBackAndForward)
{
    // Selecting a row counts as a user's choice: it loads the preset and puts the previous one
    // into the back history.
    for (int id : {kA, kB, kC})
        browser->getList().getTable().selectRow(id - kA);
    EXPECT_EQ((std::vector<int> {kA, kB, kC}), support->loadedIds);
    EXPECT_EQ("<-", historyButtons());

    struct Step
    {
        const char* action;
        int current;
        const char* buttons;
    };
    // After A, B, C the first two steps walk back to A. The third finds nothing further back and
    // must leave everything as it is. The last returns to B, with A behind it and C ahead, so both
    // buttons are enabled.
    const Step steps[] = {{"<", kB, "<>"}, {"<", kA, "->"}, {"<", kA, "->"}, {">", kB, "<>"}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.action);
        act(step.action);
        EXPECT_EQ(record(step.current), browser->getCurrent());
        EXPECT_EQ(step.current, support->loadedId);
        EXPECT_EQ(step.buttons, historyButtons());
    }

    // a click on the map clears the forward history
    const auto& buttons = browser->getMap().getButtons();
    browser->getMap().buttonClicked(buttons[3].get());
    EXPECT_EQ(record(kD), browser->getCurrent());
    // B was current with A behind it and C ahead. Choosing D puts B behind A and drops C, since
    // the new choice starts another path.
    EXPECT_EQ((std::vector<const PresetMapRecord*> {record(kA), record(kB)}), browser->getBackHistory());
    EXPECT_TRUE(browser->getForwardHistory().empty());
    EXPECT_EQ("<-", historyButtons());

    // the same preset again: no history, no load
    const std::size_t loads = support->loadedIds.size();
    browser->selectPreset(record(kD));
    EXPECT_EQ(loads, support->loadedIds.size());
    EXPECT_EQ(2u, browser->getBackHistory().size());
}

TEST_F(CPresetBrowserTest, MapAndListSelectionsMeetInOnePlace)
{
    // Button 1 belongs to B. The click must travel on to the list, the bar and the navigator, and
    // load the preset once on its way.
    browser->getMap().buttonClicked(browser->getMap().getButtons()[1].get());
    EXPECT_EQ(kB, support->loadedId);
    EXPECT_EQ(record(kB), browser->getList().getSelectedRecord());
    EXPECT_EQ(1, browser->getList().getTable().getSelectedRow());
    EXPECT_EQ("B", browser->getBar().getPresetName());
    EXPECT_TRUE(browser->getMap().getButtons()[1]->getToggleState());
    EXPECT_TRUE(browser->getNavigator().getMarker().isVisible());

    // Now the other way round: the list leads, and the map has to release B's button as well as
    // press C's.
    browser->getList().getTable().selectRow(2);
    EXPECT_EQ(kC, support->loadedId);
    EXPECT_FALSE(browser->getMap().getButtons()[1]->getToggleState());
    EXPECT_TRUE(browser->getMap().getButtons()[2]->getToggleState());

    // the toolbar's synchronisation: no load; an unknown id changes nothing
    const std::size_t loads = support->loadedIds.size();
    // Selecting by id moves the current preset and the history, so C joins B in the back history,
    // but the count of loads stays the same. kA + 99 belongs to no preset.
    browser->selectPresetById(kA);
    browser->selectPresetById(kA + 99);
    EXPECT_EQ(record(kA), browser->getCurrent());
    EXPECT_EQ(loads, support->loadedIds.size());
    EXPECT_EQ((std::vector<const PresetMapRecord*> {record(kB), record(kC)}), browser->getBackHistory());
}

TEST_F(CPresetBrowserTest, ASelectionThatTheLoadLeadsBackToIsIgnored)
{
    // the editor reports the loaded preset back while the browser is still selecting it
    support->onLoad = [this](int id) { browser->selectPresetById(id); };
    // Each load calls back into the browser with the id being selected. If the inner call were
    // handled as a selection of its own, A could enter the history twice while B is being chosen;
    // exactly one entry shows that it was not.
    browser->selectPreset(record(kA));
    browser->selectPreset(record(kB));
    EXPECT_EQ(record(kB), browser->getCurrent());
    EXPECT_EQ((std::vector<const PresetMapRecord*> {record(kA)}), browser->getBackHistory());
}

TEST_F(CPresetBrowserTest, SnapshotSlotsAreNumberedWestNorthSouthEast)
{
    struct Case
    {
        const char* action;
        int id;
        int slot;
        const char* shown;
    };
    // Lower-case actions store a snapshot. Upper-case ones load a stored slot, but store when the
    // slot is still empty, as the last two cases do. The number shown after the star follows West,
    // North, South, East and is not the slot's index.
    const Case cases[] = {
        {"fw", kA, CMorpherComponent::kWest, "*1"},
        {"fn", kB, CMorpherComponent::kNorth, "*2"},
        {"FS", kC, CMorpherComponent::kSouth, "*3"},
        {"FE", kD, CMorpherComponent::kEast, "*4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.action);
        browser->selectPreset(record(c.id));
        act(c.action);
        EXPECT_EQ(record(c.id), browser->getSnapshots()[(std::size_t)c.slot]);
        // Column 4 of the list shows the snapshot mark of the row's preset.
        EXPECT_EQ(c.shown, browser->getList().getCellText(c.id - kA, 4));
        EXPECT_TRUE(browser->getBar().findButton(juce::String(c.action).toUpperCase(), true)->isVisible());
        EXPECT_EQ(record(c.id), browser->getMorpher().getSource(c.slot));
    }

    // a stored slot loads its preset without touching the history
    const auto history = browser->getBackHistory();
    // D is current here and West holds A. The slot is filled now, so the same letters load its
    // preset, and the history must stay as it was before.
    act("FW");
    EXPECT_EQ(record(kA), browser->getCurrent());
    EXPECT_EQ(kA, support->loadedId);
    EXPECT_EQ(history, browser->getBackHistory());
}

TEST_F(CPresetBrowserTest, MorphViewNeedsTwoSnapshots)
{
    // The list view is chosen first, so that its still being visible after the refusal shows that
    // the view did not change.
    act("SL");
    browser->selectPreset(record(kA));
    act("FN");
    act("SMo");
    EXPECT_EQ(std::vector<std::string> {"Not Enough Snapshots|You have to take at least two snapshots before "
                                        "entering the morphing view"},
              dialogs.messages);
    EXPECT_TRUE(browser->getList().isVisible());
    EXPECT_FALSE(browser->getMorpher().isVisible());

    // A second preset in a second slot lifts the restriction, and the same action now switches to
    // the pad and hides both other views.
    browser->selectPreset(record(kB));
    act("FE");
    act("SMo");
    EXPECT_TRUE(browser->getMorpher().isVisible());
    EXPECT_FALSE(browser->getList().isVisible());
    EXPECT_FALSE(browser->getViewport().isVisible());
    act("SM");
    EXPECT_TRUE(browser->getViewport().isVisible());
}

TEST_F(CPresetBrowserTest, ZoomKeepsTheVisibleCentre)
{
    // The expected positions below rest on this size: the centre of the view is 249 pixels from
    // its edge.
    ASSERT_EQ(juce::Rectangle<int>(0, 0, 498, 498), browser->getViewport().getViewArea());
    struct Case
    {
        const char* label;
        std::vector<const char*> actions;
        double zoom;
        juce::Point<int> position;
    };
    // From zoom 1 at (0, 0) the centre lies over map pixel 249. At zoom 2 that pixel is at 498, so
    // the view starts at 498 - 249 = 249; at zoom 5 it is at 1245 and the view starts at 996.
    // Zooming out would need a negative start, which is held at 0.
    const Case cases[] = {
        {"zoom in", {"ZI"}, 2.0, {249, 249}},
        {"zoom out", {"ZO"}, 0.5, {0, 0}},
        {"zoom out stops at 0.5", {"ZF", "ZO"}, 0.5, {0, 0}},
        {"zoom in stops at 5, the centre kept at each step", {"ZI", "ZI", "ZI", "ZI", "ZI"}, 5.0, {996, 996}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // All cases share one browser, so each starts again from zoom 1 and the top left corner.
        act("ZA");
        browser->getViewport().setViewPosition(0, 0);
        for (const char* action : c.actions)
            act(action);
        EXPECT_DOUBLE_EQ(c.zoom, browser->getZoomSlider().getValue());
        EXPECT_FLOAT_EQ((float)c.zoom, browser->getMap().getZoom());
        EXPECT_EQ(c.position, browser->getViewport().getViewPosition());
        // the viewport scrolls over the map's new size, though the map set it without telling
        EXPECT_EQ((int)(1024 * c.zoom), (int)browser->getViewport().getHorizontalScrollBar().getMaximumRangeLimit());
        // At 0.5 the map is 512 pixels a side and the bar must disappear; at 2 and 5 it is 2048
        // and 5120, and the bar is needed.
        EXPECT_EQ(c.zoom > 0.5, browser->getViewport().getVerticalScrollBar().isVisible());
    }
    EXPECT_EQ("5.00", browser->getZoomSlider().getTextFromValue(5.0));
}

TEST_F(CPresetBrowserTest, InstrumentFilterReachesListAndMap)
{
    browser->getSelector().getNoneButton().triggerClick();
    // triggerClick() only posts the click, so the filter changes once messages are dispatched. The
    // toggle further down notifies synchronously and needs no such wait.
    dispatchMessagesFor(50);
    EXPECT_TRUE(browser->getList().getRows().empty());
    for (const auto& button : browser->getMap().getButtons())
        EXPECT_FALSE(button->isVisible());

    // Type 2 alone is switched back on. B and D were created with that category, so the list
    // shrinks to two rows and buttons 1 and 3 reappear.
    browser->getSelector().getToggle(2).setToggleState(true, juce::sendNotificationSync);
    EXPECT_EQ((std::vector<const PresetMapRecord*> {record(kB), record(kD)}), browser->getList().getRows());
    const bool shown[] = {false, true, false, true};
    for (std::size_t n = 0; n < 4; ++n)
        EXPECT_EQ(shown[n], browser->getMap().getButtons()[n]->isVisible()) << "button " << n;
}

TEST_F(CPresetBrowserTest, ToolMenuComparesOnlyWithTwoSnapshots)
{
    std::vector<std::string> menus;
    // Takes the place of the popup: it notes the item texts and then answers at once as if the
    // compare item had been chosen, so no menu has to open on screen.
    browser->showMenu = [&menus](juce::PopupMenu& menu, CPresetBrowser::MenuChosen chosen) {
        for (juce::PopupMenu::MenuItemIterator item(menu); item.next();)
            menus.push_back(item.getItem().text.toStdString());
        chosen(CPresetBrowser::kComparePresets);
    };
    act("T");
    // An assertion that stops the test, because front() on the next line needs a non-empty list.
    // No snapshot has been taken, so the chosen comparison ends in the message below.
    ASSERT_EQ(6u, menus.size());
    EXPECT_EQ("Compare presets", menus.front());
    EXPECT_EQ(std::vector<std::string> {"Not Enough Snapshots|You have to take at least two snapshots before "
                                        "comparing presets"},
              dialogs.messages);
}

TEST_F(CPresetBrowserTest, BarSendsStoreActionsWithShift)
{
    struct Recorder : juce::ActionListener
    {
        void actionListenerCallback(const juce::String& message) override { actions.push_back(message.toStdString()); }
        std::vector<std::string> actions;
    } recorder;
    CPresetBrowserBar bar;
    bar.addActionListener(&recorder);
    bar.findButton("FW")->triggerClick();
    dispatchMessagesFor(50);
    // The click is handled only when its message is dispatched, so shift has to remain set until
    // then. The bar reads it to turn "FE" into "fe", the store action.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    bar.findButton("FE")->triggerClick();
    dispatchMessagesFor(50);
    // The modifiers are a global of JUCE; left set, shift would seem to be held down in whatever
    // runs next.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_EQ((std::vector<std::string> {"FW", "fe"}), recorder.actions);
    bar.removeActionListener(&recorder);
}

// The right column (navigator, zoom slider with its value box, the four zoom buttons, the
// instrument filter) lies whole inside the Sound MAP window.
TEST_F(CPresetBrowserTest, TheRightColumnLiesInsideTheWindow)
{
    // The window builds a browser of its own on the same support, so the fixture's browser is
    // removed first.
    browser.reset();
    CPresetBrowserWindow window(*support);
    CPresetBrowser& panel = window.getBrowser();
    SliderExt& slider = panel.getZoomSlider();
    // JUCE's slider keeps its value box as a child Label without an accessor for it here, so it is
    // searched for by type.
    juce::Component* valueBox = nullptr;
    for (juce::Component* child : slider.getChildren())
        if (dynamic_cast<juce::Label*>(child) != nullptr)
            valueBox = child;
    ASSERT_NE(nullptr, valueBox);
    const std::pair<const char*, juce::Component*> column[] = {
        {"navigator", &panel.getNavigator()},       {"zoom slider", &slider},
        {"zoom value box", valueBox},               {"zoom out", &panel.getZoomButton(0)},
        {"zoom in", &panel.getZoomButton(1)},       {"zoom actual", &panel.getZoomButton(2)},
        {"zoom fit", &panel.getZoomButton(3)},      {"instrument filter", &panel.getSelector()},
    };
    const juce::Rectangle<int> inside = window.getLocalBounds();
    EXPECT_EQ(640, inside.getWidth());
    for (const auto& [name, child] : column)
    {
        // The controls sit at different depths, the value box even inside the slider, so their
        // bounds are converted to the window's coordinates before they are compared.
        const juce::Rectangle<int> area = window.getLocalArea(child, child->getLocalBounds());
        EXPECT_TRUE(inside.contains(area)) << name << " at " << area.toString();
        EXPECT_GE(area.getX(), CPresetBrowser::kViewSize) << name;
    }
    // the zoom buttons sit side by side without overlapping
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(panel.getZoomButton(i - 1).getRight(), panel.getZoomButton(i).getX()) << i;
    writeTestPicture(window.createComponentSnapshot(inside), "sound-map-window");
}

// Presets of the library that the map cannot hold are named once, with the reason, in a strip
// under the views that the window makes room for; with none left out there is no strip.
TEST_F(CPresetBrowserTest, NamesThePresetsTheMapLeavesOutUnderTheViews)
{
    browser.reset();
    {
        // The inner scope ends this window before the support's data changes, so the second one is
        // built afresh on the new list.
        CPresetBrowserWindow window(*support);
        EXPECT_EQ(nullptr, window.getBrowser().getLeftOutNote());
        EXPECT_EQ(CPresetBrowser::kHeight, window.getBrowser().getHeight());
    }
    // Bank, sub-bank, zero-based first preset and count. The note counts from 1, so 16384 with
    // 1616 presets reads 16,385 to 18,000, and 0 with one preset reads "preset 1". The total is
    // 1616 + 1 = 1,617.
    support->presetsWithoutId = {{"Big", "Huge", 16384, 1616}, {"Wide", "S70", 0, 1}};
    CPresetBrowserWindow window(*support);
    CPresetBrowser& panel = window.getBrowser();
    juce::TextEditor* note = panel.getLeftOutNote();
    ASSERT_NE(nullptr, note);
    EXPECT_EQ(&panel, note->getParentComponent());
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->isReadOnly());
    // The panel grows by the height of the strip, so the views above keep their full height.
    EXPECT_EQ(CPresetBrowser::kHeight + CPresetBrowser::kLeftOutHeight, panel.getHeight());
    EXPECT_EQ(juce::Rectangle<int>(0, CPresetBrowser::kHeight, CPresetBrowser::kWidth, CPresetBrowser::kLeftOutHeight),
              note->getBounds());
    const juce::Rectangle<int> inside = window.getLocalBounds();
    EXPECT_TRUE(inside.contains(window.getLocalArea(note, note->getLocalBounds()))) << inside.toString();
    EXPECT_EQ("1,617 presets of the library are not on the map. The map holds up to 16,384 presets in each of the "
              "first 64 sub-banks of the first 1,024 banks, and up to 999 presets in each of the first 999 sub-banks "
              "of the first 999 banks. Left out:\n"
              "Big / Huge: presets 16,385 to 18,000\n"
              "Wide / S70: preset 1",
              note->getText().toStdString());
    writeTestPicture(window.createComponentSnapshot(inside), "sound-map-window-left-out");
}

TEST_F(CPresetBrowserTest, WindowHidesOnCloseAndGoesCleanly)
{
    if (!atoms.isAvailable())
        GTEST_SKIP() << "no display";
    browser.reset();
    auto window = std::make_unique<CPresetBrowserWindow>(*support);
    EXPECT_EQ("Sound MAP", window->getName());
    // Building the window does not put it on the desktop; the test does that itself below, which
    // is why it needs a display.
    EXPECT_FALSE(window->isOnDesktop());
    EXPECT_EQ(CPresetBrowser::kWidth, window->getBrowser().getWidth());
    window->addToDesktop(window->getDesktopWindowStyleFlags());
    window->setVisible(true);
    window->getBrowser().selectPreset(window->getBrowser().getMap().getRecords().findById(kB));
    // Closing only hides the window: the browser inside survives and still has B as its current
    // preset.
    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(kB, window->getBrowser().getCurrent()->id);
    window->removeFromDesktop();
    // The loop runs once with the window off the desktop and once more after its deletion, so
    // messages still waiting are delivered within this test and a late callback into the deleted
    // window would have its chance to fail here.
    dispatchMessagesFor(50);
    window.reset();
    dispatchMessagesFor(50);
}

} // namespace
