#include "gui/editor/AMidiLearnPanel.h"
#include "gui/editor/AMidiLearnWindow.h"
#include "gui/editor/LearnMenuSupport.h"
#include "gui/editor/VanthorBar.h"
#include "gui/editor/VanthorPanel.h"
#include "gui/framework/AButton.h"
#include "gui/framework/AChoice.h"
#include "gui/framework/ADisplay.h"
#include "gui/framework/ADisplayStyle.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/AKnob.h"
#include "gui/framework/ASlider.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/COptionMenu.h"
#include "plugin/ControlManager.h"
#include "tests/gui/editor/BridgeTestSupport.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/MessageDispatch.h"
#include "tests/gui/support/PanelTreeSearch.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/support/PrivateDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

namespace
{

constexpr int kParameter = 17;

// A plug-in instance with a configuration in a scratch control folder, both bridges, and a
// headless frame whose root panel holds one assignable control.
class MidiLearnWindowTest : public ::testing::Test
{
protected:
    MidiLearnWindowTest()
    {
        manager().createMap("Live");
        root->setBounds(0, 0, 1010, 660);
        frame.setRoot(root);
        control.setBounds(100, 100, 20, 20);
        root->add(&control);
    }

    ~MidiLearnWindowTest() override
    {
        bridges.bridge.closeMidiLearnWindow();
        root->remove(&control);
    }

    ControlManager& manager() { return instance.plugin().getControlManager(); }
    AMidiLearnWindow* window() { return bridges.bridge.getMidiLearnWindow(); }
    AMidiLearnPanel& panel() { return *window()->getPanel(); }

    // The learn window as a control's learn click opens it.
    AMidiLearnPanel& openFor(int parameter)
    {
        bridges.bridge.openMidiLearnWindowNear(&control, parameter);
        bridges.bridge.startLearning(parameter);
        return panel();
    }

    ScratchFolders scratch;
    FakeClock clock;
    HostedInstance instance;
    LinkedBridges bridges {instance.plugin()};
    HeadlessFrame frame {1010, 660, 0, &bridges.bridge, &bridges.gui};
    APanel* root = new APanel(&bridges.bridge, &bridges.gui);
    ADisplay control {nullptr, "", true};
};

} // namespace

// The NRPN is composed from the MSB and LSB the window shows; a controller number below 128
// shows as 0/0 and composes from there, and a code beyond the largest NRPN shows as the largest.
TEST_F(MidiLearnWindowTest, ChoicesComposeTheNrpnFromTheShownParts)
{
    struct Step
    {
        const char* what;
        int msb;   // the MSB chosen, or -1
        int lsb;   // the LSB chosen, or -1
        bool nrpn; // the NRPN button pressed
        int number;
        int shownMsb;
        int shownLsb;
    };
    struct Case
    {
        const char* name;
        int kind;
        int number;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"NRPN 3/5", 2, 517, {{"MSB 4", 4, -1, false, 645, 4, 5}, {"LSB 0", -1, 0, false, 640, 4, 0}}},
        {"CC 7 to NRPN", 1, 7, {{"NRPN on", -1, -1, true, 7, 0, 0}, {"LSB 5", -1, 5, false, 133, 0, 5},
                                {"MSB 2", 2, -1, false, 389, 2, 5}}},
        {"CC 7, MSB 3", 1, 7, {{"NRPN on", -1, -1, true, 7, 0, 0}, {"MSB 3", 3, -1, false, 512, 3, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bridges.bridge.assignControl(c.kind, c.number, kParameter);
        AMidiLearnPanel& learn = openFor(kParameter);
        EXPECT_EQ(learn.getKind(), c.kind);
        EXPECT_EQ(learn.getNumber(), c.number);
        for (const Step& step : c.steps)
        {
            SCOPED_TRACE(step.what);
            if (step.nrpn)
                learn.buttonPressed(learn.getNrpnButton(), 2);
            if (step.msb >= 0)
                learn.choiceSelected(learn.getMsbChoice(), step.msb);
            if (step.lsb >= 0)
                learn.choiceSelected(learn.getLsbChoice(), step.lsb);
            EXPECT_EQ(manager().getControllerType(kParameter), 2);
            EXPECT_EQ(manager().getControllerNumber(kParameter), step.number);
            learn.idle();
            EXPECT_EQ(learn.getMsbChoice()->getSelectedIndex(), step.shownMsb);
            EXPECT_EQ(learn.getLsbChoice()->getSelectedIndex(), step.shownLsb);
            EXPECT_TRUE(learn.getMsbChoice()->isVisible());
            EXPECT_FALSE(learn.getControlChoice()->isVisible());
            EXPECT_EQ(learn.getNrpnButton()->getState(), 1);
        }
    }

    bridges.bridge.assignControl(2, 20000, kParameter);
    AMidiLearnPanel& learn = openFor(kParameter);
    EXPECT_EQ(learn.getNumber(), 16511);
    EXPECT_EQ(learn.getMsbChoice()->getSelectedText(), "MSB #127");
    EXPECT_EQ(learn.getLsbChoice()->getSelectedText(), "LSB #127");

    learn.buttonPressed(learn.getNrpnButton(), 2);
    learn.choiceSelected(learn.getControlChoice(), 150);
    EXPECT_EQ(manager().getControllerType(kParameter), 1);
    EXPECT_EQ(manager().getControllerNumber(kParameter), 119) << "controller numbers stop at 119";
    EXPECT_EQ(learn.getControlChoice()->getSelectedText(), "Control #119");
    EXPECT_FALSE(learn.getLsbChoice()->isVisible());
}

TEST_F(MidiLearnWindowTest, ForgetAndRangeShowTheAssignment)
{
    AMidiLearnPanel& learn = openFor(kParameter);
    EXPECT_EQ(learn.getStatus(), AMidiLearnPanel::kUnassigned);
    EXPECT_EQ(learn.getStatusDisplay()->getText(), "UNASSIGNED");
    EXPECT_EQ(learn.getStatusDisplay()->getStyle()->color, (CColor {127, 127, 127, 255}));

    learn.choiceSelected(learn.getControlChoice(), 20);
    EXPECT_EQ(learn.getStatusDisplay()->getText(), "ASSIGNED");
    EXPECT_EQ(learn.getStatusDisplay()->getStyle()->color, kWhiteCColor);

    // The range sliders write the learn range of the current learn target.
    bridges.bridge.setParameter(vanthorindex::kLearnMinimum, 0.25f);
    bridges.bridge.setParameter(vanthorindex::kLearnMaximum, 0.75f);
    EXPECT_FLOAT_EQ(manager().getMin(1, 20, kParameter), 0.25f);
    learn.idle();
    EXPECT_EQ(learn.getMinimumSlider()->getHandleOffset(), learn.getMinimumSlider()->valueToOffset(0.25f));
    EXPECT_EQ(learn.getMaximumSlider()->getHandleOffset(), learn.getMaximumSlider()->valueToOffset(0.75f));

    learn.buttonPressed(learn.getForgetButton(), 2);
    EXPECT_EQ(manager().getControllerNumber(kParameter), -1);
    EXPECT_EQ(learn.getStatusDisplay()->getText(), "UNASSIGNED");
    EXPECT_EQ(learn.getForgetButton()->getState(), 1);
    learn.buttonReleased(learn.getForgetButton());
    EXPECT_EQ(learn.getForgetButton()->getState(), 0);
}

// Right of and below a control up to window x 500 and y 160, else left of or above it; one
// window at a time; the close button takes it off the tree and clears the learn target while
// learning stays on.
TEST_F(MidiLearnWindowTest, WindowOpensBesideTheControlAndClosesItself)
{
    struct Case
    {
        int x, y, expectedX, expectedY;
    };
    for (const Case& c : {Case {500, 160, 520, 180}, Case {501, 161, 501 - 280, 161 - 114}})
    {
        SCOPED_TRACE(c.x);
        control.setBounds(c.x, c.y, 20, 20);
        openFor(kParameter);
        EXPECT_EQ(root->getPopup(), window());
        EXPECT_EQ(window()->getX(), c.expectedX);
        EXPECT_EQ(window()->getY(), c.expectedY);
        EXPECT_EQ(window()->getWidth(), 280);
        EXPECT_EQ(window()->getHeight(), 114);
        EXPECT_TRUE(control.hasMoved()) << "the learn click does not also act on the control";
    }
    EXPECT_EQ(panel().getParameterName(), bridges.bridge.getParameterName(kParameter));
    EXPECT_FALSE(window()->isTransient());

    // Click the close button (12 x 12 at the window's top right).
    const int closeX = window()->getX() + 280 - 16 + 5;
    const int closeY = window()->getY() + 2 + 5;
    frame.click(closeX, closeY, 2);
    EXPECT_EQ(root->getPopup(), nullptr);
    EXPECT_TRUE(manager().isLearning());
    EXPECT_EQ(manager().getLearnTarget(), -1);
    EXPECT_EQ(panel().getParameter(), -1);

    openFor(kParameter);
    bridges.bridge.stopLearning();
    bridges.bridge.closeMidiLearnWindow();
    EXPECT_EQ(window(), nullptr);
    EXPECT_EQ(root->getPopup(), nullptr);
    EXPECT_EQ(manager().getLearnTarget(), kParameter) << "the target stays when learning is off";
}

// A controller sent through the plug-in's MIDI input while learning shows in the open window
// after the editor's next idle.
TEST(MidiLearnEditorTest, ControllerFromMidiShowsAfterTheNextIdle)
{
    ScratchFolders scratch;
    FakeClock clock;
    HostedInstance instance;
    instance.plugin().getControlManager().createMap("Live");
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    VanthorEditor& editor = editorOf(instance);
    VanthorInterface& bridge = *editor.getParameterBridge();
    bridge.openMidiLearnWindowAt(editor.getAFrame()->getRoot(), {300, 200}, kParameter);
    bridge.startLearning(kParameter);
    AMidiLearnPanel& learn = *bridge.getMidiLearnWindow()->getPanel();
    EXPECT_EQ(learn.getStatusDisplay()->getText(), "UNASSIGNED");

    instance.host.queueMidi(0xB0, 20, 64, 0);
    instance.host.processBlock(64);
    instance.host.dispatch(vst::effEditIdle);
    EXPECT_EQ(learn.getStatusDisplay()->getText(), "ASSIGNED");
    EXPECT_EQ(learn.getControlChoice()->getSelectedText(), "Control #20");
    EXPECT_EQ(instance.plugin().getControlManager().getControllerNumber(kParameter), 20);

    instance.host.dispatch(vst::effEditClose);
    EXPECT_EQ(editor.getParameterBridge(), nullptr);
}

namespace
{

// The open editor of a hosted instance, used through its frame as a user would use it.
class EditorInUse
{
public:
    EditorInUse(HostedInstance& instance, FakeClock& clock) : instance(instance), clock(clock)
    {
        EXPECT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    }

    ~EditorInUse() { instance.host.dispatch(vst::effEditClose); }

    VanthorEditor& editor() { return editorOf(instance); }
    VanthorInterface& bridge() { return *editor().getParameterBridge(); }

    // One host idle call, with the editor's redraw pass due.
    void idle()
    {
        clock.advance(100);
        instance.host.dispatch(vst::effEditIdle);
    }

    void click(int x, int y)
    {
        CPoint where {x, y};
        editor().getFrame()->onMouseDown(where, kLButton);
        editor().getFrame()->onMouseUp(where, kLButton);
        idle();
    }

    // The learn button on, then a click on the filter cutoff knob (Van5's or VS's, once the
    // opening layout has come up): the learn window it opens.
    AMidiLearnPanel* learnCutoff()
    {
        click(828, 13);
        EXPECT_TRUE(bridge().isLearning());
        AKnob* knob = nullptr;
        for (int tick = 0; tick < 50 && knob == nullptr; ++tick, idle())
            for (const int parameter : {17, 22})
                if (knob == nullptr && (knob = knobOf(editor().getPanel(), parameter)) != nullptr)
                    cutoff = parameter;
        if (knob == nullptr)
            return nullptr;
        const juce::Rectangle<int> area = windowRectOf(*knob);
        click(area.getCentreX(), area.getCentreY());
        AMidiLearnWindow* window = bridge().getMidiLearnWindow();
        return window != nullptr ? window->getPanel() : nullptr;
    }

    // An entry picked in the menu of a choice, as the menu's answer delivers it.
    void pick(AChoice* choice, int index)
    {
        choice->getMenu()->chooseEntry(choice->getMenu(), index);
        idle();
    }

    // The toolbar's learn menu: each configuration, with " *" when it is the one in use.
    std::vector<std::string> configurations()
    {
        COptionMenu& menu = *editor().getToolbar()->getLearnMenu().getMenu();
        std::vector<std::string> texts;
        for (long i = LearnMenuSupport::kFirstConfigEntry; i < menu.getNbEntries(); ++i)
            texts.push_back(std::string(menu.getEntryText(i)) + (menu.isCheckEntry(i) ? " *" : ""));
        return texts;
    }

    // Whether a full sweep of the controller takes the cutoff up from 0.
    bool controllerMovesCutoff(int number)
    {
        instance.plugin().setParameter(cutoff, 0.0f);
        instance.host.queueMidi(0xB0, (uint8_t)number, 127, 0);
        for (int block = 0; block < 50; ++block)
            instance.host.processBlock(32);
        return instance.plugin().getParameter(cutoff) > 0.0f;
    }

    int cutoff = -1;

private:
    HostedInstance& instance;
    FakeClock& clock;
};

void expectShows(const AMidiLearnPanel& learn, const char* status, const char* controller)
{
    EXPECT_EQ(learn.getStatusDisplay()->getText(), status);
    EXPECT_EQ(learn.getControlChoice()->getSelectedText(), controller);
}

} // namespace

// On a fresh user folder the first learn works at once through the editor, a second instance
// learns too, and the assignment is there at the plug-in's next start.
TEST(MidiLearnEditorTest, FreshUserFolderLearnsAtOnceAndKeepsItForTheNextStart)
{
    ScratchFolders scratch;
    FakeClock clock;
    {
        HostedInstance first;
        {
            EditorInUse use(first, clock);
            AMidiLearnPanel* learn = use.learnCutoff();
            ASSERT_NE(learn, nullptr);
            expectShows(*learn, "UNASSIGNED", "Control #0");
            use.pick(learn->getControlChoice(), 74);
            expectShows(*learn, "ASSIGNED", "Control #74");
            EXPECT_EQ(use.configurations(), (std::vector<std::string> {"Default *"}));
            EXPECT_TRUE(use.controllerMovesCutoff(74));
        }

        HostedInstance second;
        EditorInUse use(second, clock);
        EXPECT_EQ(use.configurations(), (std::vector<std::string> {"Default"})) << "nothing in use before learning";
        AMidiLearnPanel* learn = use.learnCutoff();
        ASSERT_NE(learn, nullptr);
        EXPECT_EQ(use.configurations(), (std::vector<std::string> {"Default *"}));
        expectShows(*learn, "ASSIGNED", "Control #74");
        use.pick(learn->getControlChoice(), 75);
        expectShows(*learn, "ASSIGNED", "Control #75");
        EXPECT_TRUE(use.controllerMovesCutoff(75));
    }

    HostedInstance next;
    EditorInUse use(next, clock);
    AMidiLearnPanel* learn = use.learnCutoff();
    ASSERT_NE(learn, nullptr);
    expectShows(*learn, "ASSIGNED", "Control #75");
    EXPECT_TRUE(use.controllerMovesCutoff(75));
}

// With every configuration removed the learn window says that one is needed and offers to make
// it, in a box that opens without holding the host's idle call; picking a controller offers it
// again, and once it is made the window learns.
TEST(MidiLearnEditorTest, WithEveryConfigurationRemovedTheWindowOffersToMakeOne)
{
    // The box is a window of its own: on a display with the desktop atoms, as a desktop has them.
    if (!PrivateDisplay::start())
        GTEST_SKIP() << "no display server of our own";
    ScratchFolders scratch;
    FakeClock clock;
    HostedInstance instance;
    ControlManager& manager = instance.plugin().getControlManager();
    ASSERT_TRUE(manager.deleteCurrentMap());
    ASSERT_EQ(manager.getMapCount(), 0);
    EditorInUse use(instance, clock);
    AMidiLearnPanel* learn = use.learnCutoff();
    ASSERT_NE(learn, nullptr);
    const LearnConfigurationOffer& offer = use.bridge().getLearnConfigurationOffer();
    auto answer = [&](const char* button) {
        ASSERT_NE(offer.getBox(), nullptr);
        offer.getBox()->triggerButtonClick(button);
        dispatchMessagesFor(100);
        EXPECT_EQ(offer.getBox(), nullptr);
        use.idle();
    };

    EXPECT_EQ(learn->getStatusDisplay()->getText(), "CONFIG NEEDED");
    ASSERT_NE(offer.getBox(), nullptr) << "offered at the window's first idle";
    EXPECT_TRUE(offer.getBox()->isOnDesktop() && offer.getBox()->isVisible());
    EXPECT_EQ(offer.getBox()->getName(), "Configuration needed");
    EXPECT_TRUE(offer.getBox()->getDescription().contains(
        "MIDI learn keeps its assignments in a configuration, and there is none."));
    EXPECT_EQ(offer.getBox()->getNumButtons(), 2);
    writeTestPicture(use.editor().getFrame()->render(), "midi-learn-configuration-needed");

    answer("Cancel");
    EXPECT_EQ(learn->getStatusDisplay()->getText(), "CONFIG NEEDED");
    use.pick(learn->getControlChoice(), 74);
    EXPECT_EQ(manager.getControllerNumber(use.cutoff), -1);
    EXPECT_EQ(learn->getStatusDisplay()->getText(), "CONFIG NEEDED");
    EXPECT_NE(offer.getBox(), nullptr) << "offered again";

    answer("Make it");
    EXPECT_EQ(manager.getMapNames(), juce::StringArray({"Default"}));
    expectShows(*learn, "UNASSIGNED", "Control #0");
    EXPECT_EQ(use.configurations(), (std::vector<std::string> {"Default *"}));
    EXPECT_EQ(manager.getLearnTarget(), use.cutoff) << "the open window learns";
    use.pick(learn->getControlChoice(), 74);
    expectShows(*learn, "ASSIGNED", "Control #74");
    EXPECT_TRUE(use.controllerMovesCutoff(74));
}

// The learn window over the editor with a preset of the library loaded, for review.
TEST(MidiLearnEditorTest, PictureOverTheEditorWithAPresetLoaded)
{
    ScratchFolders scratch;
    PresetLibraryFiles files(scratch.getUserData());
    ProgramRecord record {};
    resetProgramRecord(record);
    record.storeParameter(kParameter, 0.8f);
    files.writeBank(0, "Studio");
    files.writeSubBank(0, 0, "Leads");
    files.writePreset(0, 0, 0, "Glass_Lead", PresetLibraryFiles::fullText(record));
    FakeClock clock;
    HostedInstance instance;
    instance.plugin().getControlManager().createMap("Live");
    instance.plugin().getControlManager().assign(2, 517, kParameter);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    VanthorEditor& editor = editorOf(instance);
    VanthorInterface& bridge = *editor.getParameterBridge();
    bridge.selectPreset(0, 0, 0);
    EXPECT_FLOAT_EQ(instance.plugin().getParameter(kParameter), 0.8f);
    bridge.openMidiLearnWindowAt(replaceMainPanel(editor), {360, 180}, kParameter);
    bridge.startLearning(kParameter);
    instance.host.dispatch(vst::effEditIdle);

    const juce::Image& image = editor.getFrame()->render();
    writeTestPicture(image, "midi-learn-window");
    const AMidiLearnWindow& window = *bridge.getMidiLearnWindow();
    const int top = VanthorEditor::kToolbarHeight + window.getY();
    // The title bar, the body and the check mark of "Use NRPN" are drawn from the pictures.
    EXPECT_NE(image.getPixelAt(window.getX() + 200, top + 8), image.getPixelAt(window.getX() + 200, top + 40));
    EXPECT_NE(image.getPixelAt(window.getX() + 4 + 8 + 6, top + 16 + 50 + 6),
              image.getPixelAt(window.getX() + 4 + 40, top + 16 + 50 + 6));
    instance.host.dispatch(vst::effEditClose);
}
