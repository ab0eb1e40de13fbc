/*
 * Drives the MIDI learn button and configuration menu of LearnMenuSupport on a headless frame,
 * against the ControlManager of a real plug-in instance. A test sets a control's value and passes
 * it to support.valueChanged, which changes the manager's maps, asks questions through the
 * scripted LearnDialogs and closes the learn window through WindowCloser. The results are read
 * back from the manager, the menu's texts, the recorded boxes and the control folder. The
 * configuration files must exist before the instance starts, so the order of the fixture's members
 * matters.
 */
#include "gui/editor/AMidiLearnWindow.h"
#include "gui/editor/LearnMenuSupport.h"
#include "gui/editor/LearnMenuSupportListener.h"
#include "gui/framework/AFrame.h"
#include "platform/vstgui/COnOffButton.h"
#include "platform/vstgui/COptionMenu.h"
#include "platform/vstgui/CViewContainer.h"
#include "plugin/ControlManager.h"
#include "presets/FileDialogs.h"
#include "tests/gui/editor/BridgeTestSupport.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

// Answers the learn menu's questions with a scripted name and choice and records every box.
class LearnDialogs : public FileDialogs
{
public:
    // The installed dialogs are one pointer shared by the process, so it is set to null again
    // before this object goes.
    LearnDialogs() { FileDialogs::install(this); }
    ~LearnDialogs() override { FileDialogs::install(nullptr); }

    // File questions get an empty path and a replace question gets a no, both at once, so that no
    // caller is left waiting.
    void chooseFileToOpen(const std::string&, const std::string&, PathAnswer answer) override { answer({}); }
    void chooseFileToSave(const std::string&, const std::string&, PathAnswer answer) override { answer({}); }
    void confirmReplace(const std::string&, const std::string&, Answer answer) override { answer(false); }
    void showInformation(const std::string& title, const std::string& message) override
    {
        boxes.push_back(title + "|" + message);
    }
    void confirmYesNo(const std::string& title, const std::string& message, Answer answer) override
    {
        boxes.push_back(title + "|" + message);
        answer(answerYes);
    }
    // The answer is given before this returns, so a test can check the outcome straight after
    // choose(). Without a scripted name the first argument is false, and the question's own
    // initial text goes along with it.
    void askName(const NameQuestion& question, NameAnswer answer) override
    {
        asked = question;
        answer(answerName.has_value(), answerName.value_or(question.initialText));
    }

    // Nothing when the user cancels.
    std::optional<std::string> answerName;
    bool answerYes = false;
    NameQuestion asked;
    std::vector<std::string> boxes;
};

struct WindowCloser : LearnMenuSupportListener
{
    explicit WindowCloser(VanthorInterface& bridge) : bridge(bridge) {}
    // Counts every request, even when no window is open, then has the bridge do the closing. The
    // count therefore shows what the menu support asked for, and the popup checks show that it
    // happened.
    void closeLearnWindow() override
    {
        ++closes;
        bridge.closeMidiLearnWindow();
    }
    VanthorInterface& bridge;
    int closes = 0;
};

struct ChangeLog : CControlListener
{
    void valueChanged(CControl* control) override { tags.push_back(control->getTag()); }
    std::vector<long> tags;
};

// The configurations "Alpha" and "Beta" (the default) in the control folder of the scratch user
// data folder, written before an instance starts.
struct AlphaAndBetaFiles
{
    explicit AlphaAndBetaFiles(const ScratchFolders& scratch)
    {
        const juce::File folder = scratch.getUserData().getChildFile("control");
        folder.createDirectory();
        folder.getChildFile("Alpha.xml").replaceWithText("<map name=\"Alpha\" id=\"0\"><map name=\"map\"/></map>");
        folder.getChildFile("Beta.xml").replaceWithText("<map name=\"Beta\" id=\"1\"><map name=\"map\"/></map>");
        // Beta is made the default although Alpha has the lower id, so a current Beta shows that
        // this property was read.
        folder.getChildFile("configurations.props")
            .replaceWithText("<PROPERTIES><VALUE name=\"default\" val=\"Beta\"/></PROPERTIES>");
    }
};

// The learn controls on a toolbar of a headless frame, on a plug-in instance whose control
// folder is a scratch folder holding the configurations "Alpha" and "Beta" (current).
class LearnMenuSupportTest : public ::testing::Test
{
protected:
    // The toolbar joins the frame before the controls are created on it, and the panel gets its
    // bounds before it becomes the frame's root.
    LearnMenuSupportTest()
    {
        toolbar = new CViewContainer({0, 0, 1010, 27}, &frame.frame(), nullptr);
        frame.frame().addView(toolbar);
        // The menu's rectangle comes first and the button's second, although the button lies to
        // the left: it spans 811 to 845, the menu 845 to 857.
        support.createControls({845, 1, 857, 25}, {811, 1, 845, 25}, &changes, toolbar, &manager());
        // The frame's height of 627 is the toolbar's 27 and the panel's 600.
        root->setBounds(0, 0, 1010, 600);
        frame.setRoot(root);
    }

    // Runs while the members still exist, so a window that a test left open closes before the
    // panel, the frame and the bridges go.
    ~LearnMenuSupportTest() override { bridges.bridge.closeMidiLearnWindow(); }

    ControlManager& manager() { return instance.plugin().getControlManager(); }
    COptionMenu& menu() { return *support.getMenu(); }

    // Picks a menu entry by its index from zero. 0 to 2 are the commands, 3 is the separator and
    // the configurations start at 4, so 4 is Alpha and 5 is Beta at first.
    void choose(int entry)
    {
        menu().setValue(static_cast<float>(entry));
        support.valueChanged(&menu(), &manager());
    }

    // Flips the button, 0 to 1 or 1 to 0, before telling the support, which is handed just the
    // control and has to read the new state from it.
    void toggleLearning()
    {
        support.getButton()->setValue(support.getButton()->getValue() > 0.5f ? 0.0f : 1.0f);
        support.valueChanged(support.getButton(), &manager());
    }

    // The menu's texts in order, with " *" added to a checked entry, so that one comparison covers
    // the order, the names and the current configuration.
    std::vector<std::string> entries()
    {
        std::vector<std::string> texts;
        for (long i = 0; i < menu().getNbEntries(); ++i)
            texts.push_back(std::string(menu().getEntryText(i)) + (menu().isCheckEntry(i) ? " *" : ""));
        return texts;
    }

    juce::File controlFolder() const { return scratch.getUserData().getChildFile("control"); }

    // Members are built in this order and destroyed in reverse. The folder and its files come
    // before the instance that reads them, and the dialogs outlive the instance.
    ScratchFolders scratch;
    AlphaAndBetaFiles files {scratch};
    LearnDialogs dialogs;
    HostedInstance instance;
    LinkedBridges bridges {instance.plugin()};
    HeadlessFrame frame {1010, 627, 27, &bridges.bridge, &bridges.gui};
    APanel* root = new APanel(&bridges.bridge, &bridges.gui);
    WindowCloser closer {bridges.bridge};
    ChangeLog changes;
    LearnMenuSupport support {&closer};
    CViewContainer* toolbar = nullptr;
};

} // namespace

TEST_F(LearnMenuSupportTest, ControlsSitOnTheToolbarAndTheMenuListsTheConfigurations)
{
    EXPECT_TRUE(toolbar->isChild(&menu()));
    EXPECT_TRUE(toolbar->isChild(support.getButton()));
    EXPECT_EQ(menu().getTag(), 99001);
    EXPECT_EQ(support.getButton()->getTag(), 99000);
    EXPECT_EQ(menu().getStyle(), 3073);
    EXPECT_EQ(menu().getViewSize(), (CRect {845, 1, 857, 25}));
    EXPECT_EQ(support.getButton()->getViewSize(), (CRect {811, 1, 845, 25}));
    // The size is asked for first to make the buffer fit. Comparing as a C string stops at the
    // first null, so a terminator counted in the size does no harm.
    long size = 0;
    ASSERT_TRUE(menu().getAttributeSize(kCViewTooltipAttribute, size));
    std::string tip(static_cast<std::size_t>(size), '\0');
    menu().getAttribute(kCViewTooltipAttribute, size, tip.data(), size);
    EXPECT_STREQ(tip.c_str(), "MIDI assignment menu");
    EXPECT_EQ(entries(), (std::vector<std::string> {"New Config", "Save Config As", "Delete Current Config", "-",
                                                     "Alpha", "Beta *"}));
    EXPECT_EQ(menu().getCurrent(), -1) << "no entry is the current one";
}

// Learning toggles with the button; turning it off closes the window. Choosing a configuration
// while learning ends learning, closes the window and loads the configuration.
TEST_F(LearnMenuSupportTest, LearnButtonAndChoosingAConfiguration)
{
    toggleLearning();
    EXPECT_TRUE(manager().isLearning());
    EXPECT_EQ(support.getButton()->getValue(), 1.0f);
    EXPECT_EQ(closer.closes, 0);

    bridges.bridge.openMidiLearnWindowAt(root, {100, 100}, 17);
    bridges.bridge.startLearning(17);
    ASSERT_NE(root->getPopup(), nullptr);
    choose(4);
    EXPECT_FALSE(manager().isLearning());
    EXPECT_EQ(closer.closes, 1);
    EXPECT_EQ(root->getPopup(), nullptr);
    EXPECT_EQ(bridges.bridge.getMidiLearnWindow(), nullptr);
    EXPECT_EQ(support.getButton()->getValue(), 0.0f);
    EXPECT_EQ(manager().getCurrentMapName(), "Alpha");
    EXPECT_EQ(entries().back(), "Beta");
    EXPECT_EQ(entries()[4], "Alpha *");

    toggleLearning();
    bridges.bridge.openMidiLearnWindowAt(root, {100, 100}, 17);
    toggleLearning();
    EXPECT_FALSE(manager().isLearning());
    EXPECT_EQ(support.getButton()->getValue(), 0.0f);
    EXPECT_EQ(root->getPopup(), nullptr);
    // One close came from choosing Alpha and one from this turning off; turning learning on added
    // none.
    EXPECT_EQ(closer.closes, 2);
}

TEST_F(LearnMenuSupportTest, NewAndSaveAsAskForANameAndReportRefusals)
{
    // The file names before any attempt, compared further down to show that refused and cancelled
    // names leave no file behind.
    const juce::StringArray before = [this] {
        juce::StringArray names;
        for (const auto& file : controlFolder().findChildFiles(juce::File::findFiles, false))
            names.add(file.getFileName());
        return names;
    }();

    bridges.bridge.openMidiLearnWindowAt(root, {100, 100}, 17);
    dialogs.answerName = "Beta";
    choose(1);
    EXPECT_EQ(dialogs.asked.title, "New configuration name");
    EXPECT_EQ(dialogs.asked.message, "Please enter the name of the configuration being saved");
    EXPECT_EQ(dialogs.asked.fieldName, "configName");
    EXPECT_EQ(dialogs.asked.initialText, "New Config");
    EXPECT_EQ(dialogs.asked.fieldLabel, "Configuration name:");
    EXPECT_EQ(dialogs.asked.acceptText, "Save");
    EXPECT_EQ(dialogs.asked.cancelText, "Cancel");
    EXPECT_EQ(closer.closes, 1) << "the learn window closes before the question";
    EXPECT_EQ(dialogs.boxes, (std::vector<std::string> {"Error|could not add configuration, already exists"}));
    EXPECT_EQ(manager().getMapCount(), 2);
    EXPECT_EQ(manager().getCurrentMapName(), "Beta");

    // Both New Config and Save Config As must refuse a name that would lead out of the control
    // folder.
    for (int entry : {0, 1})
    {
        SCOPED_TRACE(entry);
        dialogs.boxes.clear();
        dialogs.answerName = "../escape";
        choose(entry);
        EXPECT_EQ(dialogs.boxes, (std::vector<std::string> {"Error|could not add configuration, invalid name"}));
        EXPECT_EQ(manager().getMapCount(), 2);
        EXPECT_EQ(manager().getCurrentMapName(), "Beta");
    }

    dialogs.boxes.clear();
    dialogs.answerName.reset();
    choose(0);
    choose(1);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(manager().getMapCount(), 2) << "cancelled";

    juce::StringArray after;
    for (const auto& file : controlFolder().findChildFiles(juce::File::findFiles, false))
        after.add(file.getFileName());
    EXPECT_EQ(after, before);

    dialogs.answerName = "Gamma";
    // Assigned while Beta is current, so that reading 20 back for 17 under Gamma shows the
    // assignment was copied.
    manager().assign(1, 20, 17);
    choose(1);
    EXPECT_EQ(manager().getCurrentMapName(), "Gamma");
    EXPECT_EQ(manager().getControllerNumber(17), 20) << "saved as a copy of the current map";
    dialogs.answerName = "Alpha";
    // Save Config As refused the taken name Beta above, whereas New Config accepts Alpha and
    // switches to it. The list below still holds Alpha once.
    choose(0);
    EXPECT_EQ(manager().getCurrentMapName(), "Alpha") << "a new configuration with a taken name selects it";
    EXPECT_EQ(entries(), (std::vector<std::string> {"New Config", "Save Config As", "Delete Current Config", "-",
                                                     "Alpha *", "Beta", "Gamma"}));
}

TEST_F(LearnMenuSupportTest, DeletingAsksAndKeepsTheLastConfiguration)
{
    choose(2);
    EXPECT_EQ(dialogs.boxes, (std::vector<std::string> {"Remove Beta?|Are you sure you want to remove Beta?"}));
    EXPECT_EQ(manager().getMapCount(), 2) << "answered No";

    dialogs.boxes.clear();
    dialogs.answerYes = true;
    choose(2);
    EXPECT_EQ(manager().getMapCount(), 1);
    EXPECT_EQ(manager().getCurrentMapName(), "Alpha") << "the default moves on to the next configuration";
    EXPECT_EQ(entries(), (std::vector<std::string> {"New Config", "Save Config As", "Delete Current Config", "-",
                                                     "Alpha *"}));

    dialogs.boxes.clear();
    // The scripted answer is still yes, so the count staying at 1 comes from the rule and not from
    // a declined question.
    choose(2);
    EXPECT_EQ(dialogs.boxes,
              (std::vector<std::string> {"Cannot remove the last configuration|There must be one configuration at least"}));
    EXPECT_EQ(manager().getMapCount(), 1);
}
