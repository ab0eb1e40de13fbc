#include "gui/editor/AMidiLearnPanel.h"
#include "gui/editor/AMidiLearnWindow.h"
#include "gui/editor/TabPagesLayout.h"
#include "gui/editor/VSPanel.h"
#include "gui/editor/VSPanelLayout.h"
#include "gui/editor/VanthorBar.h"
#include "gui/editor/VanthorFxEditWindow.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VanthorPanel.h"
#include "gui/editor/VanthorPanelLayout.h"
#include "gui/framework/AChoice.h"
#include "gui/framework/AChoiceList.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/AControlPopup.h"
#include "gui/framework/AKnob.h"
#include "gui/framework/APanel.h"
#include "gui/framework/BitmapCache.h"
#include "plugin/ControlManager.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/COptionMenu.h"
#include "platform/vstgui/CTextEdit.h"
#include "platform/vstgui/CViewContainer.h"
#include "soundmap/CMapLookAndFeel.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/presets/RecordingDialogs.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/PanelTreeSearch.h"
#include "tests/gui/support/ProbeComponent.h"
#include "tests/support/PrivateDisplay.h"
#include "tools/editorhost/EditorHost.h"
#include "tools/editorhost/WindowDamage.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using editorhost::EditorHost;
using editorhost::MouseButton;
using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

constexpr int kWidth = 1010;
constexpr int kHeight = 687;
// The test control, in root-panel coordinates (the window shows the root 27 pixels down).
constexpr int kProbeX = 300;
constexpr int kProbeY = 200;

// The tree both windows show: the toolbar strip above a root panel with a probe, a label and a
// few outlines.
class TestPanel : public SolidPanel
{
public:
    TestPanel() : SolidPanel({32, 36, 44, 255}, kWidth, kHeight - 27)
    {
        probe = new ProbeComponent(kProbeX, kProbeY, 80, 50, {220, 90, 40, 255});
        add(probe);
        add(new ProbeComponent(600, 300, 1, 200, {240, 240, 240, 255}));
    }

    void drawForeground(CDrawContext* context, const CRect&, const CPoint&, int) override
    {
        context->setFrameColor({200, 200, 120, 255});
        context->drawRect({20, 20, 220, 100}, kDrawStroked);
        context->setFontColor(kWhiteCColor);
        context->setFont(kNormalFont, 12, kBoldFace);
        context->drawString("Vanthor-V2 frame", {30, 40, 210, 60}, false, kLeftText);
        context->drawArc({700, 100, 900, 260}, 90.0f, 180.0f);
    }

    ProbeComponent* probe;
};

TestPanel* installTestPanel(VanthorEditor& editor)
{
    AFrame* panelFrame = editor.getAFrame();
    delete panelFrame->getRoot();
    auto* panel = new TestPanel;
    panelFrame->setRoot(panel);
    return panel;
}

constexpr int kWindowTimeoutMs = 5000;

// The plug-in's editor in the editor host's window, on a display server of the test program's
// own, so the pointer it moves and the window it grabs are nobody else's.
struct EditorXWindowTest : ::testing::Test
{
    void SetUp() override
    {
        if (!PrivateDisplay::start())
            GTEST_SKIP() << "no display server of our own";
        instance = std::make_unique<HostedInstance>();
        host = std::make_unique<EditorHost>(instance->host);
        if (!host->hasDisplay() || !host->getPointer().isAvailable())
            GTEST_SKIP() << "no display with XTest";
    }

    void TearDown() override
    {
        host.reset();
        instance.reset();
    }

    VanthorEditor& editor() { return editorOf(*instance); }

    ScratchFolders folders;
    std::unique_ptr<HostedInstance> instance;
    std::unique_ptr<EditorHost> host;
};

} // namespace

TEST_F(EditorXWindowTest, TheWindowShowsExactlyTheHeadlessRenderOfTheSameTree)
{
    putPlainPicture(128, kWidth, 27, juce::Colour(90, 70, 50));
    ASSERT_TRUE(host->open()) << host->getError();
    installTestPanel(editor());

    // The same tree with no window.
    juce::Image expected;
    {
        CFrame* frame = new CFrame({0, 0, kWidth, kHeight}, nullptr, nullptr);
        // A toolbar of its own on the editor's bridges shows what the editor's toolbar shows.
        frame->addView(new VanthorBar({0, 0, kWidth, 27}, frame, BitmapCache::getBitmap(128),
                                      editor().getParameterBridge(), editor().getGuiInterface()));
        auto* panelFrame = new AFrame({0, 27, kWidth, kHeight}, nullptr, 0, nullptr, {0, 0}, frame, nullptr, nullptr);
        panelFrame->setRoot(new TestPanel);
        frame->addView(panelFrame);
        panelFrame->idleAt(0, 0);
        frame->idle();
        expected = frame->render().createCopy();
        frame->forget();
        editor().getGuiInterface()->setPresetModifListener(editor().getToolbar());
    }
    writeTestPicture(expected, "editor-window-headless");

    juce::Image shown;
    const bool same = host->idleUntil([&] { return samePixels(shown = host->grab(), expected); }, kWindowTimeoutMs);
    writeTestPicture(shown, "editor-window-grab");
    EXPECT_TRUE(same) << "the window grab differs from the headless render";
    host->close();
}

TEST_F(EditorXWindowTest, ClicksReachTheTestControlWithTheirButtonBits)
{
    ASSERT_TRUE(host->open()) << host->getError();
    ProbeComponent* probe = installTestPanel(editor())->probe;
    const juce::Point<int> point {kProbeX + 10, 27 + kProbeY + 10};
    struct Case
    {
        const char* label;
        MouseButton button;
        bool twice;
        long expected;
    };
    const Case cases[] = {
        {"left", MouseButton::left, false, kLButton},
        {"right", MouseButton::right, false, kRButton},
        {"double", MouseButton::left, true, kLButton | kDoubleClick},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Clicks far apart in time are single clicks.
        host->idleFor(700);
        probe->downs.clear();
        if (c.twice)
            host->doubleClick(point, c.button, {});
        else
            host->click(point, c.button, {});
        const size_t downs = c.twice ? 2 : 1;
        ASSERT_TRUE(host->idleUntil([&] { return probe->downs.size() >= downs; }, kWindowTimeoutMs));
        EXPECT_EQ(probe->downs.back().buttons, c.expected);
        EXPECT_EQ(probe->downs.back().x, 10);
        EXPECT_EQ(probe->downs.back().y, 10);
        ASSERT_TRUE(host->idleUntil([&] { return probe->ups.size() >= downs; }, kWindowTimeoutMs));
        EXPECT_EQ(probe->ups.back().buttons & (kLButton | kRButton), c.expected & (kLButton | kRButton));
        probe->ups.clear();
    }
    host->close();
}

TEST_F(EditorXWindowTest, TwentyOpenCloseCyclesLeaveTheHostWindowAsItWas)
{
    ASSERT_TRUE(host->open()) << host->getError();
    host->close();
    const int before = host->countChildren();
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(host->open()) << host->getError();
        EXPECT_TRUE(host->idleUntil([&] { return host->countChildren() == before + 1; }, kWindowTimeoutMs));
        host->idleFor(3 * EditorHost::kIdleIntervalMs);
        host->close();
        EXPECT_EQ(host->countChildren(), before);
    }
}

TEST_F(EditorXWindowTest, ClosingWithAMenuOpenIsSafe)
{
    ASSERT_TRUE(host->open()) << host->getError();
    host->idleFor(3 * EditorHost::kIdleIntervalMs);
    const int children = host->countChildren();
    auto* menu = new COptionMenu({100, 100, 140, 120}, nullptr, 193);
    for (const char* entry : {"All", " 1", " 2"})
        menu->addEntry(entry);
    editor().getAFrame()->showOptionMenu(menu);
    EXPECT_TRUE(host->idleUntil(
        [] {
            auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();
            return modal != nullptr && modal->getNumModalComponents() > 0;
        },
        kWindowTimeoutMs))
        << "the popup did not come up";
    host->close();
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
    menu->forget();

    // A late answer of the dismissed popup finds nothing to call.
    ASSERT_TRUE(host->open()) << host->getError();
    host->idleFor(200);
    host->close();
    EXPECT_EQ(host->countChildren(), children - 1);
}

namespace
{

// The editor's panel tree in one mode with no window: the toolbar and the main panel on bridges
// of their own over the same plug-in, the frame as tall as the mode's window.
juce::Image renderLayout(VanthorV& plugin, int mode, juce::Point<int> mouse)
{
    VanthorInterface model(&plugin);
    VanthorGuiInterface looks;
    model.setGuiInterface(&looks);
    looks.setInstrumentInterface(&model);
    CFrame* frame = new CFrame({0, 0, kWidth, kHeight}, nullptr, nullptr);
    auto* toolbar = new VanthorBar({0, 0, kWidth, 27}, frame, BitmapCache::getBitmap(128), &model, &looks);
    frame->addView(toolbar);
    auto* panelFrame = new AFrame({0, 27, kWidth, kHeight}, nullptr, 0, nullptr, {0, 0}, frame, nullptr, &looks);
    auto* panel = new VanthorPanel(panelFrame, &model, &looks);
    frame->addView(panelFrame);
    panel->setMode(mode, false);
    toolbar->idle();
    panelFrame->idleAt(mouse.x, mouse.y);
    frame->idle();
    juce::Image image = frame->render().createCopy();
    frame->forget();
    return image;
}

bool settledIn(VanthorEditor& editor, int mode)
{
    VanthorPanel* panel = editor.getPanel();
    return panel != nullptr && panel->getMode() == mode && !panel->isAnimating();
}

} // namespace

// The whole editor in the host's window: a knob drag reaches the plug-in and the host, a
// control-surface highlight shows on its control, and the toolbar's VS mode button plays the
// transition, shrinks the host window and leaves the VS layout on screen.
TEST_F(EditorXWindowTest, TheToolbarsModeButtonShrinksTheWindowToTheVsLayout)
{
    constexpr int kCutoff = 17;
    constexpr int kTransitionTimeoutMs = 10000;
    instance->plugin().setParameter(217, 1.0f);
    instance->plugin().setParameter(218, 1.0f);
    instance->plugin().setParameter(156, 2.0f);
    ASSERT_TRUE(host->open()) << host->getError();
    ASSERT_TRUE(host->idleUntil([&] { return settledIn(editor(), 2); }, kWindowTimeoutMs));
    EXPECT_EQ(host->getWindowSize().height, kHeight);

    // The Van5 section's cutoff knob at (592, 296) of the main panel, shown 27 rows down.
    instance->host.getRequestLog().clear();
    const float before = instance->plugin().getParameter(kCutoff);
    const juce::Point<int> knob {592 + 12, 296 + 27 + 13};
    host->drag(knob, knob.translated(0, -40), MouseButton::left, {});
    EXPECT_TRUE(host->idleUntil([&] { return instance->plugin().getParameter(kCutoff) > before; }, kWindowTimeoutMs));
    bool automated = false;
    for (const auto& request : instance->host.getRequestLog().getRequests(vst::audioMasterAutomate))
        automated = automated || request.index == kCutoff;
    EXPECT_TRUE(automated) << "the host's automation log has the cutoff";

    // Parameter 3's knob at (282, 350): a green frame from its top-left corner.
    const auto cornerOfParameter3 = [&] { return host->grab().getPixelAt(282, 350 + 27); };
    const juce::Colour green(0, 255, 0);
    EXPECT_NE(cornerOfParameter3(), green);
    host->setParameter(100003, 2.0f);
    EXPECT_TRUE(host->idleUntil([&] { return cornerOfParameter3() == green; }, kWindowTimeoutMs));
    host->setParameter(100003, -1.0f);
    EXPECT_TRUE(host->idleUntil([&] { return cornerOfParameter3() != green; }, kWindowTimeoutMs));

    host->click({911, 13}, MouseButton::left, {});
    const juce::Point<int> away {kWidth + 100, kHeight + 100};
    host->moveTo(away);
    ASSERT_TRUE(host->idleUntil([&] { return settledIn(editor(), 1); }, kTransitionTimeoutMs));
    EXPECT_EQ(host->getWindowSize().width, kWidth);
    EXPECT_EQ(host->getWindowSize().height, 507);

    const juce::Image expected = renderLayout(instance->plugin(), 1, away);
    writeTestPicture(expected, "editor-vs-headless");
    juce::Image shown;
    const bool same = host->idleUntil([&] { return samePixels(shown = host->grab(), expected); }, kWindowTimeoutMs);
    writeTestPicture(shown, "editor-vs-grab");
    EXPECT_TRUE(same) << "the window grab differs from the headless render of the VS layout";
    host->close();
}

namespace
{

constexpr int kToolbarHeight = 27;
constexpr int kCompactOffset = VanthorPanelLayout::kCompactOffset;
// Toolbar buttons, at the middle of their places.
constexpr juce::Point<int> kVan5Button {878, 13};
constexpr juce::Point<int> kHybridButton {944, 13};
constexpr juce::Point<int> kEffectsButton {791, 13};
constexpr juce::Point<int> kLearnButton {828, 13};
// A person looks at a menu before picking from it; the popup takes no pick in its first moments.
constexpr int kReadMenuMs = 500;

// The popup of an option menu while one is shown.
juce::Component* shownMenu()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (juce::Component* window = desktop.getComponent(i); window->getName() == "menu" && window->isShowing())
            return window;
    return nullptr;
}

// The panel's layout in one mode as a window of the full editor height shows it.
juce::Image renderFullLayout(VanthorV& plugin, int mode, juce::Point<int> mouse)
{
    const float resize = plugin.getParameter(vanthorindex::kResizeOn);
    plugin.setParameter(vanthorindex::kResizeOn, 0.0f);
    juce::Image image = renderLayout(plugin, mode, mouse);
    plugin.setParameter(vanthorindex::kResizeOn, resize);
    return image;
}

struct EditorMenuTest : EditorXWindowTest
{
    // Opens the editor in a mode with animations off and the resize preference given.
    void openIn(int mode, bool resize)
    {
        instance->plugin().setParameter(vanthorindex::kAnimationsOn, 0.0f);
        instance->plugin().setParameter(vanthorindex::kResizeOn, resize ? 1.0f : 0.0f);
        instance->plugin().setParameter(vanthorindex::kSynthMode, (float)mode);
        ASSERT_TRUE(host->open()) << host->getError();
        ASSERT_TRUE(host->idleUntil([&] { return settledIn(editor(), mode); }, kWindowTimeoutMs));
    }

    void clickAndSettle(juce::Point<int> point, int mode)
    {
        host->click(point, MouseButton::left, {});
        host->moveTo(away);
        ASSERT_TRUE(host->idleUntil([&] { return settledIn(editor(), mode); }, kWindowTimeoutMs));
    }

    // Clicks the choice where it is drawn, requires its menu to open right under it (the screen
    // with the menu goes to the picture named), then clicks the entry where the menu draws it;
    // the entry's text.
    std::string pickFromMenu(AChoice& choice, int entry, const char* picture)
    {
        const juce::Rectangle<int> control = windowRectOf(choice);
        const juce::Point<int> origin = host->getWindow().toScreen({0, 0});
        host->click(control.getCentre(), MouseButton::left, {});
        juce::Component* menu = nullptr;
        EXPECT_TRUE(host->idleUntil([&] { return (menu = shownMenu()) != nullptr; }, kWindowTimeoutMs)) << "no menu";
        if (menu == nullptr)
            return {};
        EXPECT_TRUE(choice.getMenu()->isPoppedUp()) << "the menu shown is another control's";
        const juce::Rectangle<int> shown = menu->getScreenBounds() - origin;
        EXPECT_EQ(shown.getY(), control.getBottom()) << "the menu's top is the control's bottom";
        EXPECT_EQ(shown.getX(), control.getX()) << "the menu starts at the control's left";

        host->idleFor(kReadMenuMs);
        writeTestPicture(host->getWindow().grab(true), picture);
        juce::Component* item = menu->getChildComponent(entry);
        if (item == nullptr)
        {
            ADD_FAILURE() << "the menu has no entry " << entry;
            return {};
        }
        const juce::String text = item->getAccessibilityHandler()->getTitle();
        host->click(item->getScreenBounds().getCentre() - origin, MouseButton::left, {});
        EXPECT_TRUE(host->idleUntil([&] { return shownMenu() == nullptr && !choice.getMenu()->isPoppedUp(); },
                                    kWindowTimeoutMs))
            << "the menu stayed open";
        return text.toStdString();
    }

    const juce::Point<int> away {kWidth + 100, kHeight + 100};
};

// A control of the vector layouts by its kind and parameter.
const VsControl& vsControl(VsControl::Kind kind, int parameter)
{
    for (const VsControl& control : VSPanelLayout::kControls)
        if (control.kind == kind && control.parameter == parameter)
            return control;
    throw std::logic_error("no such control of parameter " + std::to_string(parameter));
}

// The editor over the demo library (bank Factory with the sub-banks Basses, Brass, Leads, Pads
// and Strings of eight presets each, Basses-1 to Basses-8 and so on; bank User with Mine-1).
struct EditorXWindowLibraryTest : EditorXWindowTest
{
    void SetUp() override
    {
        writeDemoLibrary(folders);
        EditorXWindowTest::SetUp();
    }

    CTextEdit& field(long tag) { return *static_cast<CTextEdit*>(editor().getToolbar()->getControl(tag)); }
    std::string presetField() { return field(kPresetField).getText(); }

    static constexpr long kPresetField = 5003;
};

// An entry of the popup menus open on the screen, as their accessibility reports it, with its
// place in window pixels.
struct MenuEntry
{
    std::string title;
    bool ticked = false;
    juce::Rectangle<int> bounds;
};

std::vector<MenuEntry> openMenuEntries(EditorHost& host)
{
    std::vector<MenuEntry> entries;
    const juce::Point<int> origin = host.getWindow().toScreen({0, 0});
    std::function<void(juce::Component&)> visit = [&](juce::Component& component) {
        juce::AccessibilityHandler* handler = component.getAccessibilityHandler();
        if (handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem && component.isShowing())
            entries.push_back({handler->getTitle().toStdString(), handler->getCurrentState().isChecked(),
                               component.getScreenBounds() - origin});
        for (juce::Component* child : component.getChildren())
            visit(*child);
    };
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        visit(*desktop.getComponent(i));
    return entries;
}

std::optional<MenuEntry> entryTitled(EditorHost& host, const std::string& title)
{
    for (const MenuEntry& entry : openMenuEntries(host))
        if (entry.title == title)
            return entry;
    return std::nullopt;
}

std::vector<std::string> tickedEntries(EditorHost& host)
{
    std::vector<std::string> ticked;
    for (const MenuEntry& entry : openMenuEntries(host))
        if (entry.ticked)
            ticked.push_back(entry.title);
    return ticked;
}

// Moves the pointer onto an entry of the open menus, once it shows, and waits until the
// sub-menu it opens shows the entry expected there.
bool pointAt(EditorHost& host, const std::string& title, const std::string& shownThen)
{
    if (!host.idleUntil([&] { return entryTitled(host, title).has_value(); }, kWindowTimeoutMs))
        return false;
    host.moveTo(entryTitled(host, title)->bounds.getCentre());
    return host.idleUntil([&] { return entryTitled(host, shownThen).has_value(); }, kWindowTimeoutMs);
}

int brightness(juce::Colour colour)
{
    return (int)colour.getRed() + (int)colour.getGreen() + (int)colour.getBlue();
}

// The smallest rectangle of the area that holds every pixel brighter than the threshold, the
// columns of the left-out rectangle not counted.
juce::Rectangle<int> brightPixels(const juce::Image& image, juce::Rectangle<int> area, int threshold,
                                  juce::Rectangle<int> leftOut = {})
{
    juce::Rectangle<int> found;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if ((x < leftOut.getX() || x >= leftOut.getRight()) && brightness(image.getPixelAt(x, y)) > threshold)
                found = found.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : found.getUnion({x, y, 1, 1});
    return found;
}

} // namespace

// One choice of each kind, picked from its menu through the X server: a panel's choice (the VS
// filter type), a page's choice (the Hybrid routing matrix) and the learn window's list. Each
// menu opens right under its control and what is picked is set.
TEST_F(EditorMenuTest, EveryKindOfChoiceOpensItsMenuUnderItAndSetsWhatIsPicked)
{
    constexpr int kFilterType = 190;
    constexpr int kCutoff = 22;
    openIn(1, true);
    VanthorPanel* panel = editor().getPanel();

    // The VS filter type at its place in the layout, shown under the toolbar with the top rows
    // hidden.
    const LayoutBox& type = vsControl(VsControl::choice, kFilterType).vs;
    auto* filterType = dynamic_cast<AChoice*>(panel->componentAt(type.x + 1, type.y + 1));
    ASSERT_NE(filterType, nullptr);
    EXPECT_EQ(windowRectOf(*filterType),
              juce::Rectangle<int>(type.x, type.y + kToolbarHeight - kCompactOffset, type.width, type.height));
    ASSERT_EQ(instance->plugin().getParameter(kFilterType), 0.0f);
    EXPECT_EQ(pickFromMenu(*filterType, 1, "editor-menu-filter-type"), "High Pass");
    EXPECT_EQ(instance->plugin().getParameter(kFilterType), 1.0f);
    EXPECT_EQ(filterType->getSelectedText(), "High Pass");

    // The learn window of the filter cutoff knob, on the fresh user folder: its list of
    // controllers, 24 to a column.
    host->click(kLearnButton, MouseButton::left, {});
    ASSERT_TRUE(host->idleUntil([&] { return editor().getParameterBridge()->isLearning(); }, kWindowTimeoutMs));
    const LayoutBox& cutoff = vsControl(VsControl::knob, kCutoff).vs;
    host->click({cutoff.x + 12, cutoff.y + kToolbarHeight - kCompactOffset + 12}, MouseButton::left, {});
    AMidiLearnWindow* learn = nullptr;
    ASSERT_TRUE(host->idleUntil([&] { return (learn = editor().getParameterBridge()->getMidiLearnWindow()) != nullptr; },
                                kWindowTimeoutMs));
    host->idleFor(3 * EditorHost::kIdleIntervalMs);
    AChoice* controllers = learn->getPanel()->getControlChoice();
    EXPECT_EQ(pickFromMenu(*controllers, 74, "editor-menu-learn-controller"), "Control #74");
    EXPECT_EQ(editor().getParameterBridge()->getAssignedControlNumber(kCutoff), 74);
    host->click(kLearnButton, MouseButton::left, {});
    ASSERT_TRUE(host->idleUntil([&] { return !editor().getParameterBridge()->isLearning(); }, kWindowTimeoutMs));

    // The first audio routing source on the Hybrid layout's routing page.
    clickAndSettle(kHybridButton, 2);
    constexpr int kFirstSource = TabPagesLayout::kFirstSourceParameter;
    const VsTab& routing = VSPanelLayout::kTabs[VSPanelLayout::kRoutingPage];
    host->click({routing.hybridButton.x + 6, routing.hybridButton.y + kToolbarHeight + 6}, MouseButton::left, {});
    const LayoutBox& tabs = vsControl(VsControl::tabs, -1).hybrid;
    const int sourceX = tabs.x + TabPagesLayout::kSourceX;
    const int sourceY = tabs.y + TabPagesLayout::kSourceY;
    AChoice* source = nullptr;
    ASSERT_TRUE(host->idleUntil(
        [&] { return (source = dynamic_cast<AChoice*>(panel->componentAt(sourceX + 1, sourceY + 1))) != nullptr; },
        kWindowTimeoutMs))
        << "the routing page did not come up";
    EXPECT_EQ(windowRectOf(*source), juce::Rectangle<int>(sourceX, sourceY + kToolbarHeight, TabPagesLayout::kSourceWidth,
                                                          TabPagesLayout::kSourceHeight));
    const AChoiceList& sources = *source->getList();
    const float before = instance->plugin().getParameter(kFirstSource);
    const int entry = (source->getSelectedIndex() + 1) % sources.count();
    EXPECT_EQ(pickFromMenu(*source, entry, "editor-menu-routing-source"), sources.textAt(entry));
    EXPECT_EQ(instance->plugin().getParameter(kFirstSource), (float)sources.valueAt(entry));
    EXPECT_NE(instance->plugin().getParameter(kFirstSource), before);
    host->close();
}

namespace
{

// Pixels of an area that differ between two pictures of the window.
int differingPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return count;
}

// Answers no question and, when it is asked to show an information box, takes a picture of the
// screen over the host window at that moment.
struct ScreenAtInformation : RecordingDialogs
{
    explicit ScreenAtInformation(EditorHost& host) : host(host) {}
    void showInformation(const std::string& title, const std::string&) override
    {
        informationTitle = title;
        screen = host.getWindow().grab(true);
    }
    EditorHost& host;
    std::string informationTitle;
    juce::Image screen;
};

} // namespace

// A menu leaves the screen before the entry picked acts: the moment the VS filter type takes the
// entry, and the moment a pick in the learn menu opens a message, the rows the menu covered show
// the panel again, whatever the host's idle rhythm does next.
TEST_F(EditorMenuTest, AMenusPlaceShowsThePanelAgainBeforeItsPickActs)
{
    constexpr int kFilterType = 190;
    constexpr int kBandReject = 3;
    // The fresh user folder holds one configuration, the default one the instance made.
    ASSERT_EQ(1u, instance->plugin().getControlManager().getMapNames().size());
    ScreenAtInformation dialogs(*host);
    openIn(1, true);
    host->moveTo(away);
    host->idleFor(3 * EditorHost::kIdleIntervalMs);
    const juce::Rectangle<int> window(0, 0, kWidth, host->getWindowSize().height);
    const juce::Point<int> origin = host->getWindow().toScreen({0, 0});
    const juce::Image panel = host->getWindow().grab(true);
    // Opens the menu of the control at the point and returns the part of the window it covers.
    const auto openMenuAt = [&](juce::Point<int> control) {
        host->click(control, MouseButton::left, {});
        juce::Component* menu = nullptr;
        EXPECT_TRUE(host->idleUntil([&] { return (menu = shownMenu()) != nullptr; }, kWindowTimeoutMs)) << "no menu";
        host->idleFor(kReadMenuMs);
        return menu != nullptr ? (menu->getScreenBounds() - origin).getIntersection(window) : juce::Rectangle<int>();
    };

    const LayoutBox& type = vsControl(VsControl::choice, kFilterType).vs;
    const juce::Rectangle<int> typeMenu =
        openMenuAt({type.x + type.width / 2, type.y + kToolbarHeight - kCompactOffset + type.height / 2});
    ASSERT_FALSE(typeMenu.isEmpty());
    const std::optional<MenuEntry> bandReject = entryTitled(*host, "Band Reject");
    ASSERT_TRUE(bandReject.has_value());
    host->click(bandReject->bounds.getCentre(), MouseButton::left, {});
    ASSERT_TRUE(host->idleUntil([&] { return instance->plugin().getParameter(kFilterType) == (float)kBandReject; },
                                kWindowTimeoutMs));
    const juce::Image afterPick = host->getWindow().grab(true);
    EXPECT_EQ(differingPixels(afterPick, panel, typeMenu), 0) << "pixels of the filter type's menu left on the screen";
    host->moveTo(away);
    host->idleFor(3 * EditorHost::kIdleIntervalMs);
    writeTestPicture(host->grab(), "editor-filter-type-band-reject");

    constexpr juce::Point<int> kLearnMenu {851, 13};
    const juce::Rectangle<int> learnMenu = openMenuAt(kLearnMenu);
    ASSERT_FALSE(learnMenu.isEmpty());
    const std::optional<MenuEntry> remove = entryTitled(*host, "Delete Current Config");
    ASSERT_TRUE(remove.has_value());
    host->click(remove->bounds.getCentre(), MouseButton::left, {});
    ASSERT_TRUE(host->idleUntil([&] { return dialogs.screen.isValid(); }, kWindowTimeoutMs))
        << "removing the only configuration shows no message";
    EXPECT_EQ(dialogs.informationTitle, "Cannot remove the last configuration");
    EXPECT_EQ(differingPixels(dialogs.screen, panel, learnMenu), 0) << "pixels of the learn menu under the message";
    host->close();
}

// A host that answers size requests with 0 keeps its window at the size asked before opening:
// the editor shows its whole layout there, in every mode, and asks no more.
TEST_F(EditorMenuTest, AHostThatRefusesWindowSizesShowsTheWholeLayout)
{
    host->setRefusesSizeRequests(true);
    openIn(1, true);
    host->moveTo(away);
    EXPECT_EQ(host->getWindowSize().height, kHeight);
    const auto asked = instance->host.getRequestLog().getRequests(vst::audioMasterSizeWindow);
    ASSERT_EQ(asked.size(), 1u) << "the compact window is asked for once";
    EXPECT_EQ(asked[0].value, kHeight - kCompactOffset);

    for (const int mode : {1, 0})
    {
        SCOPED_TRACE(mode);
        if (mode == 0)
            clickAndSettle(kVan5Button, 0);
        const juce::Image expected = renderFullLayout(instance->plugin(), mode, away);
        juce::Image shown;
        const bool same = host->idleUntil([&] { return samePixels(shown = host->grab(), expected); }, kWindowTimeoutMs);
        writeTestPicture(shown, mode == 1 ? "editor-refused-size-vs" : "editor-refused-size-van5");
        EXPECT_TRUE(same) << "the window does not show the whole layout";
    }
    EXPECT_EQ(instance->host.getRequestLog().getRequests(vst::audioMasterSizeWindow).size(), 1u);
    host->close();
}

// The effect window of the Van5 layout opens from the toolbar right under it, whole, centred
// between the wood cheeks and with no empty band, whether or not the window shrinks with the mode.
TEST_F(EditorMenuTest, TheEffectWindowShowsWholeUnderTheToolbarBetweenTheCheeks)
{
    // Rows of the window's face with nothing on them, the frame's border left out.
    const auto longestEmptyBand = [](const juce::Image& image, juce::Rectangle<int> window) {
        constexpr int kBorder = 10;
        constexpr int kShade = 6;
        int longest = 0;
        int run = 0;
        for (int y = window.getY(); y < window.getBottom(); ++y)
        {
            int darkest = 255 * 3;
            int lightest = 0;
            for (int x = window.getX() + kBorder; x < window.getRight() - kBorder; ++x)
            {
                darkest = std::min(darkest, brightness(image.getPixelAt(x, y)));
                lightest = std::max(lightest, brightness(image.getPixelAt(x, y)));
            }
            run = lightest - darkest <= kShade ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    };
    constexpr int kCheek = VanthorPanelLayout::kCheekWidth;
    for (const bool resize : {true, false})
    {
        SCOPED_TRACE(resize ? "resize on" : "resize off");
        openIn(0, resize);
        host->moveTo(away);
        host->idleFor(3 * EditorHost::kIdleIntervalMs);
        const juce::Image before = host->grab();
        host->click(kEffectsButton, MouseButton::left, {});
        host->moveTo(away);
        ASSERT_TRUE(host->idleUntil([&] { return editor().getPanel()->isFxEditOpen(); }, kWindowTimeoutMs));

        const juce::Rectangle<int> window = windowRectOf(*editor().getPanel()->getFxEditWindow());
        EXPECT_EQ(window.getY(), kToolbarHeight);
        EXPECT_LE(window.getBottom(), host->getWindowSize().height);
        EXPECT_GE(window.getX(), kCheek);
        EXPECT_LE(window.getRight(), kWidth - kCheek);
        EXPECT_EQ(window.getX() - kCheek, kWidth - kCheek - window.getRight()) << "centred between the cheeks";
        // Its top and bottom rows come on the screen; the cheeks beside it stay as they were.
        juce::Image after;
        const auto changedIn = [&](juce::Rectangle<int> area) {
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    if (before.getPixelAt(x, y) != after.getPixelAt(x, y))
                        return true;
            return false;
        };
        EXPECT_TRUE(host->idleUntil(
            [&] {
                after = host->grab();
                return changedIn(window.withHeight(1)) && changedIn(window.withTrimmedTop(window.getHeight() - 1));
            },
            kWindowTimeoutMs))
            << "the window is not drawn whole";
        writeTestPicture(after, resize ? "editor-effects-resize-on" : "editor-effects-resize-off");
        EXPECT_LT(longestEmptyBand(after, window), 16) << "rows of the window that show nothing";
        EXPECT_FALSE(changedIn({0, window.getY(), kCheek, window.getHeight()})) << "left cheek";
        EXPECT_FALSE(changedIn({kWidth - kCheek, window.getY(), kCheek, window.getHeight()})) << "right cheek";
        host->close();
    }
}

// With All / Basses / Basses-1 loaded, the menus opened by real clicks and pointer moves tick
// that bank, sub-bank and preset and nothing in the other banks; the entry under the pointer is
// drawn in the look's highlight colours; a click on a preset loads it.
TEST_F(EditorXWindowLibraryTest, TheLibraryMenusTickTheLoadedEntriesAndHighlightTheEntryUnderThePointer)
{
    VanthorV& plugin = instance->plugin();
    const int all = plugin.getNumBanks() - 1;
    plugin.selectPresetAt(all, 0, 0, true);
    ASSERT_TRUE(host->open()) << host->getError();
    host->idleFor(200);

    host->click({81, 12}, MouseButton::left, {});
    ASSERT_TRUE(pointAt(*host, "User", "Mine"));
    EXPECT_EQ(tickedEntries(*host), (std::vector<std::string> {"All"})) << "the User bank's Mine";
    const juce::Image shown = host->getWindow().grab(true);
    writeTestPicture(shown, "toolbar-bank-menu-pointed");
    const MenuEntry user = *entryTitled(*host, "User");
    const MenuEntry factory = *entryTitled(*host, "Factory");
    EXPECT_EQ(shown.getPixelAt(user.bounds.getX() + 4, user.bounds.getCentreY()), CMapLookAndFeel::kForeground);
    EXPECT_EQ(shown.getPixelAt(factory.bounds.getX() + 4, factory.bounds.getCentreY()), CMapLookAndFeel::kBackground);

    ASSERT_TRUE(pointAt(*host, "Factory", "New subbank ..."));
    ASSERT_TRUE(pointAt(*host, "Basses", "Basses-8"));
    EXPECT_EQ(tickedEntries(*host), (std::vector<std::string> {"All"})) << "Factory's Basses";

    ASSERT_TRUE(pointAt(*host, "All", "Mine"));
    ASSERT_TRUE(host->idleUntil([&] { return !entryTitled(*host, "New subbank ...").has_value(); }, kWindowTimeoutMs));
    ASSERT_TRUE(pointAt(*host, "Basses", "Basses-8"));
    ASSERT_TRUE(host->idleUntil([&] { return !entryTitled(*host, "New preset ...").has_value(); }, kWindowTimeoutMs));
    EXPECT_EQ(tickedEntries(*host), (std::vector<std::string> {"All", "Basses", "Basses-1"}));

    // A menu takes a click once it has been open for a moment.
    host->idleFor(300);
    host->click(entryTitled(*host, "Basses-3")->bounds.getCentre(), MouseButton::left, {});
    EXPECT_TRUE(host->idleUntil([&] { return plugin.getCurrentPresetIndex() == 2 && presetField() == "Basses-3"; },
                                kWindowTimeoutMs));
    EXPECT_EQ(plugin.getCurrentBankIndex(), all);
    host->close();
}

// A click on the preset's name edits it in place: the text stays where it was drawn, readable,
// with a caret, and keys replace it. A program change meanwhile leaves the typed text alone; the
// field shows the new preset when Escape ends the edit, and Return renames.
TEST_F(EditorXWindowLibraryTest, ANameIsEditedWhereItIsDrawnAndARefreshWaitsForTheEditToEnd)
{
    VanthorV& plugin = instance->plugin();
    plugin.selectPresetAt(0, 1, 1, true);
    ASSERT_TRUE(host->open()) << host->getError();
    host->idleFor(200);
    ASSERT_EQ("Brass-2", presetField());
    const juce::Rectangle<int> fieldArea {291, 4, 90, 17};
    constexpr int kTextThreshold = 600;
    const juce::Rectangle<int> drawn = brightPixels(host->grab(), fieldArea, kTextThreshold);
    ASSERT_FALSE(drawn.isEmpty());

    host->click({336, 12}, MouseButton::left, {});
    juce::TextEditor* typing = nullptr;
    ASSERT_TRUE(host->idleUntil(
        [&] { return (typing = field(kPresetField).getPlatformControl()) != nullptr && typing->hasKeyboardFocus(false); },
        kWindowTimeoutMs));
    // The caret blinks: within a second one grab shows it.
    const juce::Rectangle<int> caret =
        typing->getCaretRectangleForCharIndex(typing->getCaretPosition()) + typing->getPosition();
    bool caretShown = false;
    juce::Image editing;
    for (int grab = 0; grab < 10 && !caretShown; ++grab)
    {
        host->idleFor(100);
        editing = host->grab();
        caretShown = brightness(editing.getPixelAt(caret.getX(), caret.getCentreY())) > kTextThreshold;
    }
    EXPECT_TRUE(caretShown) << "caret at " << caret.toString();
    writeTestPicture(editing.getClippedImage({0, 0, kWidth, 27}), "toolbar-rename-selected");
    const juce::Rectangle<int> edited = brightPixels(editing, fieldArea, kTextThreshold, caret);
    EXPECT_LE(std::abs(edited.getX() - drawn.getX()), 1) << edited.toString() << " against " << drawn.toString();
    EXPECT_LE(std::abs(edited.getY() - drawn.getY()), 1) << edited.toString() << " against " << drawn.toString();
    EXPECT_LE(std::abs(edited.getBottom() - drawn.getBottom()), 1);

    host->typeText("Deep");
    ASSERT_TRUE(host->idleUntil([&] { return typing->getText() == "Deep"; }, kWindowTimeoutMs)) << typing->getText();
    host->idleFor(100);
    writeTestPicture(host->grab().getClippedImage({0, 0, kWidth, 27}), "toolbar-rename-editing");

    // Program 6 of the sub-bank, from the host's audio thread.
    std::thread([&] {
        instance->host.queueMidi(0xC0, 5, 0, 0);
        instance->host.processBlock(64);
    }).join();
    ASSERT_TRUE(host->idleUntil([&] { return plugin.getCurrentPresetIndex() == 5; }, kWindowTimeoutMs));
    host->idleFor(300);
    EXPECT_EQ("Deep", typing->getText()) << "the refresh waits for the edit to end";
    EXPECT_TRUE(field(kPresetField).isEditing());

    host->typeKey(XK_Escape);
    EXPECT_TRUE(host->idleUntil([&] { return !field(kPresetField).isEditing(); }, kWindowTimeoutMs));
    EXPECT_EQ("Brass-6", presetField());

    host->click({336, 12}, MouseButton::left, {});
    ASSERT_TRUE(host->idleUntil([&] { return field(kPresetField).isEditing(); }, kWindowTimeoutMs));
    host->typeText("Deep");
    host->typeKey(XK_Return);
    EXPECT_TRUE(host->idleUntil([&] { return presetField() == "Deep"; }, kWindowTimeoutMs)) << presetField();
    EXPECT_EQ("Deep", plugin.getPresetNameAt(0, 1, plugin.getCurrentPresetIndex()));
    host->close();
}

// The preset's name carries the modified mark from the first change of the sound: a knob
// dragged in the window, automation from the host's audio thread, a learned controller; a save
// and any load (the preset menu, the arrows, a MIDI program change) take it away.
TEST_F(EditorXWindowLibraryTest, TheModifiedMarkComesWithTheFirstChangeOfTheSoundAndGoesWithASaveOrALoad)
{
    VanthorV& plugin = instance->plugin();
    plugin.selectPresetAt(0, 0, 2, true);
    ASSERT_TRUE(host->open()) << host->getError();
    ASSERT_TRUE(host->idleUntil([&] { return settledIn(editor(), 2); }, kWindowTimeoutMs));
    ASSERT_EQ("Basses-3", presetField());

    // The Van5 section's cutoff knob at (592, 296) of the main panel, shown 27 rows down.
    const juce::Point<int> knob {592 + 12, 296 + 27 + 13};
    host->drag(knob, knob.translated(0, -40), MouseButton::left, {});
    EXPECT_TRUE(host->idleUntil([&] { return presetField() == "* Basses-3"; }, kWindowTimeoutMs)) << presetField();

    host->click({18, 13}, MouseButton::left, {});
    EXPECT_TRUE(host->idleUntil([&] { return presetField() == "Basses-3"; }, kWindowTimeoutMs)) << "saved: " << presetField();

    vst::AEffect* effect = instance->host.getEffect();
    std::thread([&] { effect->setParameter(effect, 19, 0.8f); }).join();
    EXPECT_TRUE(host->idleUntil([&] { return presetField() == "* Basses-3"; }, kWindowTimeoutMs)) << presetField();

    host->click({285, 12}, MouseButton::left, {});
    ASSERT_TRUE(host->idleUntil([&] { return entryTitled(*host, "Basses-6").has_value(); }, kWindowTimeoutMs));
    host->idleFor(300);
    host->click(entryTitled(*host, "Basses-6")->bounds.getCentre(), MouseButton::left, {});
    EXPECT_TRUE(host->idleUntil([&] { return presetField() == "Basses-6"; }, kWindowTimeoutMs)) << "loaded: " << presetField();

    plugin.getControlManager().createMap("Live");
    editor().getParameterBridge()->assignControl(1, 20, 17);
    std::thread([&] {
        instance->host.queueMidi(0xB0, 20, 127, 0);
        for (int block = 0; block < 100; ++block)
            instance->host.processBlock(32);
    }).join();
    EXPECT_TRUE(host->idleUntil([&] { return presetField() == "* Basses-6"; }, kWindowTimeoutMs)) << presetField();

    // The mark is no part of the name: editing starts from the name, and the mark is back after.
    host->click({336, 12}, MouseButton::left, {});
    ASSERT_TRUE(host->idleUntil([&] { return field(kPresetField).isEditing(); }, kWindowTimeoutMs));
    EXPECT_EQ("Basses-6", field(kPresetField).getPlatformControl()->getText());
    host->typeKey(XK_Escape);
    EXPECT_TRUE(host->idleUntil([&] { return !field(kPresetField).isEditing(); }, kWindowTimeoutMs));
    EXPECT_EQ("* Basses-6", presetField());

    // The arrows beside the name load the next and the preceding preset, unmarked.
    host->click({395, 17}, MouseButton::left, {});
    EXPECT_TRUE(host->idleUntil([&] { return presetField() == "Basses-7"; }, kWindowTimeoutMs)) << presetField();
    host->idleFor(300);
    EXPECT_EQ("Basses-7", presetField());
    std::thread([&] { effect->setParameter(effect, 19, 0.3f); }).join();
    EXPECT_TRUE(host->idleUntil([&] { return presetField() == "* Basses-7"; }, kWindowTimeoutMs)) << presetField();
    host->click({395, 9}, MouseButton::left, {});
    EXPECT_TRUE(host->idleUntil([&] { return presetField() == "Basses-6"; }, kWindowTimeoutMs)) << presetField();

    // So does a MIDI program change, once the learned controller's glide has reached its target.
    std::thread([&] {
        for (int block = 0; block < 1000; ++block)
            instance->host.processBlock(32);
    }).join();
    std::thread([&] { effect->setParameter(effect, 19, 0.6f); }).join();
    EXPECT_TRUE(host->idleUntil([&] { return presetField() == "* Basses-6"; }, kWindowTimeoutMs)) << presetField();
    std::thread([&] {
        instance->host.queueMidi(0xC0, 2, 0, 0);
        instance->host.processBlock(32);
    }).join();
    EXPECT_TRUE(host->idleUntil([&] { return presetField() == "Basses-3"; }, kWindowTimeoutMs)) << presetField();
    host->close();
}

// With nothing moving, the editor draws nothing in its window; a knob dragged with its value
// popup shown redraws the knob and the popup at every step, and nothing else.
TEST_F(EditorXWindowTest, AnIdleEditorRedrawsNothingAndAKnobDragOnlyTheKnobAndItsValue)
{
    constexpr int kCutoff = 17;
    constexpr int kSteps = 8;
    instance->plugin().setParameter(156, 2.0f);
    instance->plugin().setParameter(219, 1.0f);
    ASSERT_TRUE(host->open()) << host->getError();
    editorhost::WindowDamage damage(host->getWindow());
    ASSERT_TRUE(damage.isAvailable());
    ASSERT_TRUE(host->idleUntil([&] { return settledIn(editor(), 2); }, kWindowTimeoutMs));
    host->moveTo({kWidth + 100, kHeight + 100});
    host->idleFor(500);
    damage.take();
    host->idleFor(1000);
    EXPECT_EQ(editorhost::WindowDamage::areaOf(damage.take()), 0) << "an idle editor redraws nothing";

    AKnob* knob = knobOf(editor().getPanel(), kCutoff);
    ASSERT_NE(knob, nullptr);
    const juce::Rectangle<int> knobArea = windowRectOf(*knob);
    const juce::Point<int> centre = knobArea.getCentre();
    host->getPointer().moveTo(centre);
    host->getPointer().setButton(MouseButton::left, true);
    ASSERT_TRUE(host->idleUntil([&] { return knob->getValuePopup()->getParent() != nullptr; }, kWindowTimeoutMs));
    const juce::Rectangle<int> popupArea = windowRectOf(*knob->getValuePopup());
    int stepsWithTheKnob = 0;
    std::vector<juce::Rectangle<int>> drawn = damage.take();
    for (int step = 1; step <= kSteps; ++step)
    {
        const float before = instance->plugin().getParameter(kCutoff);
        host->getPointer().moveTo(centre.translated(0, -4 * step));
        bool knobDrawn = false;
        host->idleUntil(
            [&] {
                for (const auto& area : damage.take())
                {
                    drawn.push_back(area);
                    knobDrawn = knobDrawn || area == knobArea;
                }
                return knobDrawn && instance->plugin().getParameter(kCutoff) > before;
            },
            kWindowTimeoutMs);
        stepsWithTheKnob += knobDrawn ? 1 : 0;
    }
    host->getPointer().setButton(MouseButton::left, false);
    host->idleFor(100);
    EXPECT_EQ(stepsWithTheKnob, kSteps);
    std::vector<juce::Rectangle<int>> outside;
    for (const auto& area : drawn)
        if (!knobArea.contains(area) && !popupArea.contains(area))
            outside.push_back(area);
    EXPECT_TRUE(outside.empty()) << outside.size() << " redrawn rectangles lie outside the knob "
                                 << knobArea.toString() << " and its value " << popupArea.toString() << ", the first "
                                 << outside.front().toString();
    host->close();
}

// The toolbar's Hybrid button grows the window from the VS layout's 507 rows to 687: the rows it
// gains show the keyboard strip from the first moment the window has them, not black.
TEST_F(EditorXWindowTest, TheRowsTheWindowGainsForTheHybridLayoutAreDrawnAtOnce)
{
    constexpr int kTransitionTimeoutMs = 10000;
    constexpr int kGained = kHeight - 507;
    instance->plugin().setParameter(vanthorindex::kAnimationsOn, 1.0f);
    instance->plugin().setParameter(vanthorindex::kResizeOn, 1.0f);
    instance->plugin().setParameter(vanthorindex::kSynthMode, 1.0f);
    ASSERT_TRUE(host->open()) << host->getError();
    ASSERT_TRUE(host->idleUntil([&] { return settledIn(editor(), 1); }, kWindowTimeoutMs));
    ASSERT_EQ(host->getWindowSize().height, 507);

    // The Hybrid button, then idles until the one that grows the window, and a grab at once.
    host->click({944, 13}, MouseButton::left, {});
    ASSERT_TRUE(host->idleUntil([&] { return host->getWindowSize().height == kHeight; }, kWindowTimeoutMs));
    const juce::Image grown = host->grab();
    ASSERT_EQ(grown.getHeight(), kHeight);
    writeTestPicture(grown, "editor-vs-to-hybrid-first-grab");

    // Below the transition's area the three layouts show the same keyboard strip.
    const juce::Image expected = renderLayout(instance->plugin(), 2, {944, 13});
    const juce::Rectangle<int> gained {0, kHeight - kGained, kWidth, kGained};
    EXPECT_TRUE(samePixels(grown.getClippedImage(gained), expected.getClippedImage(gained)))
        << "the gained rows differ from the keyboard strip";
    ASSERT_TRUE(host->idleUntil([&] { return settledIn(editor(), 2); }, kTransitionTimeoutMs));
    host->close();
}

// A host's control-surface highlight may come while the editor has not yet read the release that
// ends a knob drag. Reading it closes the knob's value popup, whose place is drawn again at once;
// the highlight waiting for the next idle shows (or goes) in the window all the same.
TEST_F(EditorXWindowTest, AHighlightThatComesBeforeADragsReleaseIsReadShowsAndGoes)
{
    constexpr int kCutoff = 17;
    constexpr int kHighlight3 = 100003;
    instance->plugin().setParameter(vanthorindex::kSynthMode, 2.0f);
    instance->plugin().setParameter(vanthorindex::kPopupWhenClick, 1.0f);
    ASSERT_TRUE(host->open()) << host->getError();
    ASSERT_TRUE(host->idleUntil([&] { return settledIn(editor(), 2); }, kWindowTimeoutMs));
    AKnob* knob = knobOf(editor().getPanel(), kCutoff);
    ASSERT_NE(knob, nullptr);

    // Parameter 3's knob at (282, 350) of the main panel: a green frame from its top-left corner.
    const auto framed = [&] { return host->grab().getPixelAt(282, 350 + 27) == juce::Colour(0, 255, 0); };
    struct Case
    {
        const char* label;
        float before;
        float after;
    };
    const Case cases[] = {{"shown", -1.0f, 2.0f}, {"cleared", 2.0f, -1.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const bool framedAfter = c.after == 2.0f;
        host->setParameter(kHighlight3, c.before);
        ASSERT_TRUE(host->idleUntil([&] { return framed() != framedAfter; }, kWindowTimeoutMs));

        host->getPointer().moveTo(kHybridCutoffKnob);
        host->getPointer().setButton(MouseButton::left, true);
        ASSERT_TRUE(host->idleUntil([&] { return knob->getValuePopup()->getParent() != nullptr; }, kWindowTimeoutMs));
        host->moveTo(kHybridCutoffKnob.translated(0, -20));
        // The release and the highlight, with no idle between them.
        host->getPointer().setButton(MouseButton::left, false);
        host->setParameter(kHighlight3, c.after);
        EXPECT_TRUE(host->idleUntil([&] { return framed() == framedAfter; }, kWindowTimeoutMs));
    }
    host->close();
}
