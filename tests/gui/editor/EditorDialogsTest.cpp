#include "gui/editor/VanthorBar.h"
#include "gui/editor/VanthorInterface.h"
#include "plugin/ControlManager.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CTextEdit.h"
#include "presets/JuceFileDialogs.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/SysexDumpWriter.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Watchdog.h"
#include "tools/editorhost/EditorHost.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using editorhost::EditorHost;
using editorhost::MouseButton;
using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

constexpr int kTimeoutMs = 10000;
constexpr int kRebuildTimeoutMs = 60000;
// Idle calls made while a menu or dialog stays open.
constexpr int kIdlesWhileOpen = 12;

// Toolbar controls, at the middle of their places.
constexpr juce::Point<int> kPresetField {336, 12};
constexpr long kPresetFieldTag = 5003;
constexpr juce::Point<int> kImportMenu {432, 13};
constexpr juce::Point<int> kExportMenu {461, 13};
constexpr juce::Point<int> kLearnMenu {851, 13};
constexpr juce::Point<int> kSoundMapButton {986, 13};
// A point of the map's plane in the Sound MAP window, which stands at (20, 50) of the screen.
constexpr juce::Point<int> kOnTheMap {250, 300};

constexpr const char* kImportTitle = "Please select the file you want to import...";
constexpr const char* kExportTitle = "Please select the file you want to export...";

// What a watchdog says when a call of the host into the editor has not come back: a modal loop
// inside the host's call would wait for a user who is not there.
constexpr const char* kCallNotBack = "a call of the host into the editor";

// The JUCE dialogs, keeping the texts of the warnings they show.
class WarningRecorder : public JuceFileDialogs
{
public:
    WarningRecorder() { FileDialogs::install(this); }
    ~WarningRecorder() override { FileDialogs::install(nullptr); }

    void showWarning(const std::string& title, const std::string& message) override
    {
        warnings.push_back(title + "|" + message);
        JuceFileDialogs::showWarning(title, message);
    }

    std::vector<std::string> warnings;
};

// A shown window of JUCE's by its name: the dialogs are named by their titles.
juce::Component* shownWindow(const juce::String& name)
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (juce::Component* window = desktop.getComponent(i); window->getName() == name && window->isShowing())
            return window;
    return nullptr;
}

bool onDesktop(const juce::String& name)
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent(i)->getName() == name)
            return true;
    return false;
}

juce::Component* findIn(juce::Component& parent, const std::function<bool(juce::Component&)>& wanted)
{
    if (wanted(parent))
        return &parent;
    for (juce::Component* child : parent.getChildren())
        if (juce::Component* found = findIn(*child, wanted))
            return found;
    return nullptr;
}

juce::Component* buttonIn(juce::Component& window, const juce::String& text)
{
    return findIn(window, [&](juce::Component& c) {
        auto* button = dynamic_cast<juce::Button*>(&c);
        return button != nullptr && button->getButtonText() == text && button->isShowing();
    });
}

// The entry of the open popup menus with that title.
juce::Component* menuEntry(const juce::String& title)
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (juce::Component* entry = findIn(*desktop.getComponent(i), [&](juce::Component& c) {
                juce::AccessibilityHandler* handler = c.getAccessibilityHandler();
                return handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem
                       && handler->getTitle() == title && c.isShowing();
            }))
            return entry;
    return nullptr;
}

// The names of the top-level windows the display server shows, read from the server itself.
std::vector<std::string> viewableWindowNames(Display* display)
{
    std::vector<std::string> names;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return names;
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        XTextProperty name {};
        if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
            && XGetWMName(display, children[i], &name) != 0 && name.value != nullptr)
        {
            names.emplace_back(reinterpret_cast<const char*>(name.value), name.nitems);
            XFree(name.value);
        }
    }
    if (children != nullptr)
        XFree(children);
    return names;
}

// What the display server shows in an area of the screen.
juce::Image grabScreen(Display* display, juce::Rectangle<int> area)
{
    XImage* pixels = XGetImage(display, DefaultRootWindow(display), area.getX(), area.getY(),
                               (unsigned)area.getWidth(), (unsigned)area.getHeight(), AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return {};
    const auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0)
        {
            mask >>= 1;
            ++shift;
        }
        return (uint8_t)((pixel >> shift) & mask);
    };
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const unsigned long pixel = XGetPixel(pixels, x, y);
            image.setPixelAt(x, y, juce::Colour(channel(pixel, pixels->red_mask), channel(pixel, pixels->green_mask),
                                                channel(pixel, pixels->blue_mask)));
        }
    XDestroyImage(pixels);
    return image;
}

// The plug-in's editor in the editor host's window over the demo library, on a display server
// of the test program's own; every menu and dialog is the real one, opened by clicks through
// the server.
struct EditorDialogsTest : ::testing::Test
{
    void SetUp() override
    {
        writeLibrary();
        if (!PrivateDisplay::start())
            GTEST_SKIP() << "no display server of our own";
        instance = std::make_unique<HostedInstance>();
        host = std::make_unique<EditorHost>(instance->host);
        if (!host->hasDisplay() || !host->getPointer().isAvailable())
            GTEST_SKIP() << "no display with XTest";
        ASSERT_TRUE(host->open()) << host->getError();
        host->idleFor(100);
    }

    void TearDown() override
    {
        if (host != nullptr && host->isOpen())
            host->close();
        host.reset();
        instance.reset();
    }

    virtual void writeLibrary() { writeDemoLibrary(folders); }

    VanthorEditor& editor() { return editorOf(*instance); }
    Display* display() { return host->getWindow().getDisplay(); }
    juce::Rectangle<int> screen() { return {0, 0, DisplayWidth(display(), 0), DisplayHeight(display(), 0)}; }

    // A click where the component shows on the screen.
    void clickOn(juce::Component& component)
    {
        const juce::Point<int> origin = host->getWindow().toScreen({0, 0});
        host->click(component.getScreenBounds().getCentre() - origin, MouseButton::left, {});
    }

    juce::Component* waitForWindow(const juce::String& name)
    {
        juce::Component* window = nullptr;
        host->idleUntil([&] { return (window = shownWindow(name)) != nullptr; }, kTimeoutMs);
        return window;
    }

    // The host goes on idling the editor while the window stays open; the picture shows it.
    void idleWhileOpen(const juce::String& name, const char* picture)
    {
        for (int i = 0; i < kIdlesWhileOpen; ++i)
        {
            host->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(EditorHost::kIdleIntervalMs));
        }
        EXPECT_NE(nullptr, shownWindow(name)) << name << " closed by itself";
        writeTestPicture(grabScreen(display(), screen()), picture);
    }

    // Whether the screen shows the window as it paints itself, outside an area another window
    // covers. A window's picture reaches the screen some idles after it was shown or uncovered.
    bool showsItsOwnPicture(juce::Component& window, juce::Rectangle<int> covered)
    {
        const juce::Rectangle<int> bounds = window.getScreenBounds();
        const juce::Image shown = grabScreen(display(), bounds);
        const juce::Image painted = window.createComponentSnapshot(window.getLocalBounds());
        for (int y = 0; y < bounds.getHeight(); ++y)
            for (int x = 0; x < bounds.getWidth(); ++x)
                if (!covered.contains(bounds.getX() + x, bounds.getY() + y)
                    && shown.getPixelAt(x, y) != painted.getPixelAt(x, y))
                    return false;
        return true;
    }

    // Starts editing the preset's name in its toolbar field.
    void editPresetName()
    {
        host->click(kPresetField, MouseButton::left, {});
        auto* field = static_cast<CTextEdit*>(editor().getToolbar()->getControl(kPresetFieldTag));
        ASSERT_TRUE(host->idleUntil([&] { return field->isEditing(); }, kTimeoutMs));
    }

    // Picks an entry from a toolbar menu: the menu opens under the click, the entry is clicked.
    void pick(juce::Point<int> menu, const juce::String& entry)
    {
        host->click(menu, MouseButton::left, {});
        juce::Component* shown = nullptr;
        ASSERT_TRUE(host->idleUntil([&] { return (shown = menuEntry(entry)) != nullptr; }, kTimeoutMs))
            << "no entry " << entry;
        // a person reads a menu before picking from it; the popup takes no pick in its first moments
        host->idleFor(400);
        clickOn(*menuEntry(entry));
    }

    // Answers an open chooser with a file, as typed into its name field, and its action button.
    void chooseInDialog(juce::Component& chooser, const juce::File& file, const juce::String& action)
    {
        auto* browser = dynamic_cast<juce::FileBrowserComponent*>(findIn(
            chooser, [](juce::Component& c) { return dynamic_cast<juce::FileBrowserComponent*>(&c) != nullptr; }));
        ASSERT_NE(nullptr, browser);
        browser->setFileName(file.getFullPathName());
        juce::Component* button = buttonIn(chooser, action);
        ASSERT_NE(nullptr, button);
        ASSERT_TRUE(host->idleUntil([&] { return button->isEnabled(); }, kTimeoutMs));
        clickOn(*button);
    }

    ScratchFolders folders;
    std::unique_ptr<HostedInstance> instance;
    std::unique_ptr<EditorHost> host;
};

// A library whose presets all play in the Van5 mode, so the rebuild's sweep changes no layout of
// the editor: what the editor shows before and after the sweep is the same.
struct EditorRebuildTest : EditorDialogsTest
{
    void writeLibrary() override
    {
        const plugintest::PresetLibraryFiles files(folders.getUserData());
        files.writeBank(0, "Factory");
        files.writeSubBank(0, 0, "Leads");
        for (int p = 0; p < 6; ++p)
        {
            ProgramRecord record;
            resetProgramRecord(record);
            record.storeParameter(17, 0.2f + 0.1f * (float)p);
            files.writePreset(0, 0, p, "Lead-" + std::to_string(p + 1),
                              plugintest::PresetLibraryFiles::fullText(record));
        }
    }
};

} // namespace

// The map's right-button menu, the rebuild's question, its progress window and "Rebuild
// complete" each leave the host's calls free; the progress window is gone from the screen before
// the message shows, and what it covered is drawn again.
TEST_F(EditorRebuildTest, TheSoundMapsMenuAndRebuildLeaveTheHostFreeAndTheBusyWindowGoesFirst)
{
    const Watchdog watch(kCallNotBack, std::chrono::seconds(240));
    host->click(kSoundMapButton, MouseButton::left, {});
    juce::Component* soundMap = waitForWindow("Sound MAP");
    ASSERT_NE(nullptr, soundMap);
    ASSERT_TRUE(host->idleUntil([&] { return showsItsOwnPicture(*soundMap, {}); }, kTimeoutMs))
        << "the Sound MAP window's picture never reached the screen";
    const juce::Image before = grabScreen(display(), screen());

    host->click(kOnTheMap, MouseButton::right, {});
    ASSERT_TRUE(host->idleUntil([] { return menuEntry("Rebuild map...") != nullptr; }, kTimeoutMs));
    idleWhileOpen("menu", "dialogs-map-menu");
    EXPECT_NE(nullptr, menuEntry("Rebuild map..."));
    clickOn(*menuEntry("Rebuild map..."));

    juce::Component* question = waitForWindow("Rebuild Preset Map");
    ASSERT_NE(nullptr, question);
    idleWhileOpen("Rebuild Preset Map", "dialogs-rebuild-question");
    clickOn(*buttonIn(*question, "OK"));

    // the host idles behind the progress window until the run ends
    juce::Rectangle<int> busy;
    juce::Component* complete = nullptr;
    ASSERT_TRUE(host->idleUntil(
        [&] {
            juce::Component* progress = shownWindow("busy...");
            if (progress != nullptr && busy.isEmpty())
                writeTestPicture(grabScreen(display(), screen()), "dialogs-rebuild-busy");
            if (progress != nullptr)
                busy = progress->getScreenBounds();
            return (complete = shownWindow("Rebuild complete")) != nullptr;
        },
        kRebuildTimeoutMs));
    ASSERT_FALSE(busy.isEmpty()) << "the progress window was never seen while the host idled";
    EXPECT_FALSE(onDesktop("busy..."));
    idleWhileOpen("Rebuild complete", "dialogs-rebuild-complete");
    XSync(display(), False);
    const std::vector<std::string> shown = viewableWindowNames(display());
    EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), "Rebuild complete"));
    EXPECT_EQ(shown.end(), std::find(shown.begin(), shown.end(), "busy...")) << "the server still shows it";

    // Where the progress window stood, outside the message, the screen shows again what it
    // showed before the rebuild: the sweep put the user's sound back. What the progress window
    // uncovered is drawn in the idles after the message shows, as many as the display takes.
    const juce::Rectangle<int> message = complete->getScreenBounds();
    EXPECT_TRUE(host->idleUntil([&] { return showsItsOwnPicture(*soundMap, message); }, kTimeoutMs))
        << "what the progress window covered was never drawn again";
    const juce::Image after = grabScreen(display(), screen());
    int checked = 0;
    int differing = 0;
    for (int y = busy.getY(); y < busy.getBottom(); ++y)
        for (int x = busy.getX(); x < busy.getRight(); ++x)
            if (!message.contains(x, y))
            {
                ++checked;
                differing += before.getPixelAt(x, y) != after.getPixelAt(x, y) ? 1 : 0;
            }
    EXPECT_GT(checked, 0) << "the message covers the whole place of the progress window";
    EXPECT_EQ(0, differing) << "of " << checked << " pixels where the progress window stood, "
                            << busy.toString() << ", around the message at " << message.toString();

    clickOn(*buttonIn(*complete, "OK"));
    EXPECT_TRUE(host->idleUntil([&] { return shownWindow("Sound MAP") == nullptr; }, kTimeoutMs))
        << "the Sound MAP window closes after the message";
    EXPECT_EQ(0.0f, editor().getToolbar()->getControl(221)->getValue());
}

// "Not Enough Snapshots" from the Sound MAP's morph button, and the "New configuration name"
// question from the learn menu, open while the host's calls go on; the name is taken on "Save".
TEST_F(EditorDialogsTest, TheMorphMessageAndTheNewConfigurationQuestionLeaveTheHostFree)
{
    const Watchdog watch(kCallNotBack, std::chrono::seconds(120));
    host->click(kSoundMapButton, MouseButton::left, {});
    juce::Component* soundMap = waitForWindow("Sound MAP");
    ASSERT_NE(nullptr, soundMap);
    juce::Component* morph = findIn(*soundMap, [](juce::Component& c) { return c.getName() == "show morpher"; });
    ASSERT_NE(nullptr, morph);
    clickOn(*morph);
    juce::Component* notEnough = waitForWindow("Not Enough Snapshots");
    ASSERT_NE(nullptr, notEnough);
    idleWhileOpen("Not Enough Snapshots", "dialogs-not-enough-snapshots");
    clickOn(*buttonIn(*notEnough, "OK"));
    ASSERT_TRUE(host->idleUntil([] { return shownWindow("Not Enough Snapshots") == nullptr; }, kTimeoutMs));
    host->click(kSoundMapButton, MouseButton::left, {});
    ASSERT_TRUE(host->idleUntil([] { return shownWindow("Sound MAP") == nullptr; }, kTimeoutMs));

    pick(kLearnMenu, "New Config");
    juce::Component* question = waitForWindow("New configuration name");
    ASSERT_NE(nullptr, question);
    idleWhileOpen("New configuration name", "dialogs-new-configuration");
    clickOn(*buttonIn(*question, "Save"));
    ControlManager& manager = instance->plugin().getControlManager();
    EXPECT_TRUE(host->idleUntil([&] { return manager.getCurrentMapName() == "New Config"; }, kTimeoutMs));
}

// A refused rename says why in a message that leaves the host's calls free.
TEST_F(EditorDialogsTest, TheRenameRefusalLeavesTheHostFree)
{
    const Watchdog watch(kCallNotBack, std::chrono::seconds(120));
    editPresetName();
    host->typeText("a b");
    host->typeKey(XK_Return);
    juce::Component* refusal = waitForWindow("Unable to rename");
    ASSERT_NE(nullptr, refusal);
    idleWhileOpen("Unable to rename", "dialogs-rename-refused");
    clickOn(*buttonIn(*refusal, "OK"));
    EXPECT_TRUE(host->idleUntil([] { return shownWindow("Unable to rename") == nullptr; }, kTimeoutMs));
}

// The import's chooser leaves the host's calls free; a file that holds no dump, and a dump
// whose bank cannot be written, end in "Import failed" with the reason.
TEST_F(EditorDialogsTest, TheSysexImportsChooserAndFailureMessagesLeaveTheHostFree)
{
    const Watchdog watch(kCallNotBack, std::chrono::seconds(180));
    WarningRecorder dialogs;
    const juce::File text = folders.getRoot().getChildFile("notes.syx");
    ASSERT_TRUE(text.replaceWithText("not a dump"));
    const juce::File dump = folders.getRoot().getChildFile("van5.syx");
    const sysextest::Bytes bytes = sysextest::van5Message(0, {});
    ASSERT_TRUE(dump.replaceWithData(bytes.data(), bytes.size()));
    const int banks = editor().getParameterBridge()->getBankCount();

    struct Case
    {
        const char* label;
        juce::File file;
        bool libraryWritable;
        std::string told;
        const char* picture;
    };
    const Case cases[] = {
        {"a file that holds no dump", text, true,
         "Import failed|The file holds no complete Van 5 program dump, so nothing was imported.",
         "dialogs-import-no-dump"},
        {"a dump that cannot be written", dump, false,
         "Import failed|The dump could not be written to the preset library, so nothing was imported. Check that "
         "the disk has room and that the preset folder can be written to.",
         "dialogs-import-not-written"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        if (!c.libraryWritable)
        {
            // the library's folder moves away and a plain file takes its name
            const juce::File library = folders.getUserData().getChildFile("save");
            ASSERT_TRUE(library.moveFileTo(folders.getUserData().getChildFile("save.moved")));
            ASSERT_TRUE(library.replaceWithText("not a folder"));
        }
        dialogs.warnings.clear();
        pick(kImportMenu, "Van 5 sysex");
        juce::Component* chooser = waitForWindow(kImportTitle);
        ASSERT_NE(nullptr, chooser);
        idleWhileOpen(kImportTitle, "dialogs-import-chooser");
        chooseInDialog(*chooser, c.file, "Open");

        juce::Component* failed = waitForWindow("Import failed");
        ASSERT_NE(nullptr, failed);
        EXPECT_EQ(dialogs.warnings, std::vector<std::string> {c.told});
        idleWhileOpen("Import failed", c.picture);
        clickOn(*buttonIn(*failed, "OK"));
        EXPECT_TRUE(host->idleUntil([] { return shownWindow("Import failed") == nullptr; }, kTimeoutMs));
        // Nothing was imported; with its folder gone, the library is read again as the disk holds it.
        if (c.libraryWritable)
            EXPECT_EQ(banks, editor().getParameterBridge()->getBankCount());
        else
            EXPECT_GE(banks, editor().getParameterBridge()->getBankCount());
    }
}

// The export's chooser and the question before a file is written over leave the host's calls
// free; "Replace" writes the preset.
TEST_F(EditorDialogsTest, TheExportsChooserAndReplaceQuestionLeaveTheHostFree)
{
    const Watchdog watch(kCallNotBack, std::chrono::seconds(120));
    const juce::File target = folders.getRoot().getChildFile("bank.vanvbank");
    ASSERT_TRUE(target.replaceWithText("old"));
    editor().getParameterBridge()->selectPreset(0, 1, 2);
    host->idleFor(100);

    pick(kExportMenu, "Preset");
    juce::Component* chooser = waitForWindow(kExportTitle);
    ASSERT_NE(nullptr, chooser);
    idleWhileOpen(kExportTitle, "dialogs-export-chooser");
    chooseInDialog(*chooser, target, "Save");

    const juce::String title = "bank.vanvbank already exists. Do you want to replace it ?";
    juce::Component* question = waitForWindow(title);
    ASSERT_NE(nullptr, question);
    idleWhileOpen(title, "dialogs-export-replace");
    clickOn(*buttonIn(*question, "Replace"));
    EXPECT_TRUE(host->idleUntil([&] { return target.getSize() > 0 && target.loadFileAsString() != "old"; }, kTimeoutMs))
        << "the preset was written";
}

// Closing the editor with a chooser open closes it; what it would have answered reaches nothing,
// and the editor opens again.
TEST_F(EditorDialogsTest, ClosingTheEditorClosesItsDialogs)
{
    const Watchdog watch(kCallNotBack, std::chrono::seconds(120));
    const int banks = editor().getParameterBridge()->getBankCount();
    pick(kImportMenu, "Vanthor-V2 bank");
    ASSERT_NE(nullptr, waitForWindow(kImportTitle));

    host->close();
    EXPECT_FALSE(onDesktop(kImportTitle));
    ASSERT_TRUE(host->open()) << host->getError();
    host->idleFor(300);
    EXPECT_FALSE(onDesktop(kImportTitle));
    EXPECT_EQ(banks, editor().getParameterBridge()->getBankCount());
}
