/*
 * Plays the host to a plug-in editor: dispatcher calls open, idle and close it, and the checks
 * read its pixels, its echoes or the requests it sends back. Each test makes its ScratchFolders
 * ahead of the HostedInstance, so the folders are there when the instance starts and outlive it.
 * Redraw passes and echoes from other threads wait for effEditIdle, and tests that follow single
 * passes also step a FakeClock between idles. The editor gives out its frame and receptor registry
 * only between open and close, so pointers taken from it must not be used after the close.
 */
#include "gui/editor/ToolbarMenu.h"
#include "gui/editor/VanthorBar.h"
#include "gui/editor/VanthorPanel.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/AParameterReceptor.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFrame.h"
#include "presets/PresetDatabase.h"
#include "presets/ProductSettings.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"
#include "tests/support/ChildRun.h"
#include "tests/support/DesktopAtoms.h"
#include "tests/support/FolderListingWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

// Four distinct flat colours, so that a single pixel tells which picture is on screen.
const juce::Colour kToolbar(200, 180, 20);
const juce::Colour kHybrid(120, 0, 0);
const juce::Colour kVan5(0, 120, 0);
const juce::Colour kVs(0, 0, 120);

// Turns each callback into a line of one shared log, so a comparison checks the order between
// value, integer and highlight echoes as well as their contents.
struct Recorder : AParameterReceptor
{
    // std::to_string prints a float with six decimals: 0.25 for index 3 becomes "3=0.250000".
    void parameterChanged(int index, float value) override { log.push_back(std::to_string(index) + "=" + std::to_string(value)); }
    void intParameterChanged(int index, int value) override { log.push_back(std::to_string(index) + " int " + std::to_string(value)); }
    // The cast drops the fraction, and the entry carries no parameter index, as the callback gets
    // none.
    void setHighlight(float state) override { log.push_back("highlight " + std::to_string((int)state)); }
    std::vector<std::string> log;
};

// Answers true to a key, which marks it as taken; the dispatcher's result of 1 in the key test
// depends on that.
class KeyProbe : public ProbeComponent
{
public:
    KeyProbe() : ProbeComponent(0, 0, 10, 10) {}
    bool onKeyDown(const vst::VstKeyCode& key) override
    {
        keys.push_back(key.character);
        return true;
    }
    std::vector<int> keys;
};

// Renders the frame and reads one pixel in window coordinates, so a point of the main panel needs
// the toolbar's 27 rows added to its y. The editor must be open, since a closed one has no frame.
juce::Colour shownAt(VanthorEditor& editor, int x, int y)
{
    return editor.getFrame()->render().getPixelAt(x, y);
}

// Fills the cache before an open. The last editor to close releases the pictures, so a second open
// needs them put again. The heights add up to the window: 27 + 660 = 687.
void putModePictures()
{
    putPlainPicture(128, 1010, 27, kToolbar);
    putPlainPicture(1000, 1010, 660, kHybrid);
    putPlainPicture(1001, 1010, 660, kVan5);
    putPlainPicture(1002, 1010, 660, kVs);
}

} // namespace

// Synth mode 0 shows picture 1001, mode 1 picture 1002 and mode 2 picture 1000; the three modes
// are visited in the order 1, 2, 0.
TEST(EditorShellTest, OpenShowsTheToolbarStripAndTheModeBackgroundAndEveryOpenBuildsAfresh)
{
    ScratchFolders folders;
    FakeClock clock;
    HostedInstance instance;
    putModePictures();
    VanthorEditor& editor = editorOf(instance);
    vst::ERect* rect = nullptr;
    // A host may ask for the size before it opens the editor, so the rectangle has to be right
    // while no frame exists.
    ASSERT_EQ(instance.host.dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 1010);
    EXPECT_EQ(rect->bottom - rect->top, 687);
    EXPECT_EQ(editor.getAFrame(), nullptr);

    // Set ahead of the open, which reads the mode; no transition is awaited for it.
    instance.plugin().setParameter(156, 1.0f);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    ASSERT_NE(editor.getAFrame(), nullptr);
    ASSERT_NE(editor.getGuiInterface(), nullptr);
    // The first idle runs a pass and then hands the mode read at open to the panel, which shows
    // it from the next pass on.
    instance.host.dispatch(vst::effEditIdle);
    EXPECT_EQ(shownAt(editor, 70, 13), kToolbar) << "between the save-as and bank menus";
    // 40 ms is more than the 34 ms between passes, so the next idle is sure to run one.
    clock.advance(40);
    instance.host.dispatch(vst::effEditIdle);
    EXPECT_EQ(shownAt(editor, 5, 27 + 5), kVs);
    writeTestPicture(editor.getFrame()->render(), "editor-shell");

    // A mode change reaches the panel through the parameter echo; it starts at the next pass and
    // the new background shows once the transition has played.
    instance.plugin().setParameter(156, 2.0f);
    // Only 10 ms after the last pass, so this idle runs none and the panel stays in mode 1.
    clock.advance(10);
    instance.host.dispatch(vst::effEditIdle);
    EXPECT_EQ(editor.getPanel()->getMode(), 1) << "redraw passes are at least 34 ms apart";
    // Both conditions are needed: before the change starts the panel is not animating either, but
    // still in mode 1. The bound of 200 ticks of 40 ms gives the transition 8 seconds of fake time
    // and keeps a stuck one from hanging the run.
    for (int tick = 0; tick < 200 && (editor.getPanel()->getMode() != 2 || editor.getPanel()->isAnimating()); ++tick)
    {
        clock.advance(40);
        instance.host.dispatch(vst::effEditIdle);
    }
    // One more pass after the transition has ended, so the pixel read next comes from the settled
    // layout.
    clock.advance(40);
    instance.host.dispatch(vst::effEditIdle);
    EXPECT_EQ(shownAt(editor, 5, 27 + 5), kHybrid);

    instance.host.dispatch(vst::effEditClose);
    EXPECT_EQ(editor.getAFrame(), nullptr);
    EXPECT_EQ(editor.getGuiInterface(), nullptr);
    EXPECT_EQ(editor.getFrame(), nullptr);
    // An idle that arrives after the close has to return without a frame to work on.
    instance.host.dispatch(vst::effEditIdle);

    // The last editor to close let every picture go: the next open decodes them anew.
    putModePictures();
    instance.plugin().setParameter(156, 0.0f);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    EXPECT_NE(editor.getAFrame(), nullptr);
    instance.host.dispatch(vst::effEditIdle);
    clock.advance(40);
    instance.host.dispatch(vst::effEditIdle);
    EXPECT_EQ(shownAt(editor, 5, 27 + 5), kVan5);
    instance.host.dispatch(vst::effEditClose);
}

// The first frame decodes the pictures it shows and no others: the other modes' backgrounds and
// the pictures of the controls that are not on screen wait until something draws them.
TEST(EditorShellTest, TheFirstFrameDecodesOnlyThePicturesItShows)
{
    // No flat pictures are put here: a picture placed in the cache by hand would say nothing about
    // when the cache decodes its own.
    constexpr int kVan5Background = 1001;
    constexpr int kNotShownInVan5[] = {1000, 1002, 230, 1010, 1011, 1013};
    ScratchFolders folders;
    FakeClock clock;
    HostedInstance instance;
    instance.plugin().setParameter(156, 0.0f);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    VanthorEditor& editor = editorOf(instance);
    // The first pass comes before the panel has the mode, the second shows it, and the third
    // leaves room to settle. The clock moves after each idle, so the next one is due for a pass.
    for (int pass = 0; pass < 3; ++pass)
    {
        instance.host.dispatch(vst::effEditIdle);
        clock.advance(40);
    }
    ASSERT_EQ(editor.getPanel()->getMode(), 0);
    ASSERT_TRUE(editor.getPanel()->isDrawn());
    // Asking the cache for a picture must not decode it, or the checks below would cause what they
    // look for. They also have to come before the close, which releases the pictures.
    EXPECT_TRUE(BitmapCache::getBitmap(kVan5Background)->isDecoded());
    for (int id : kNotShownInVan5)
        EXPECT_FALSE(BitmapCache::getBitmap(id)->isDecoded()) << "picture " << id;
    instance.host.dispatch(vst::effEditClose);
}

// An index of 100000 plus a parameter number carries a highlight for that parameter: 100003
// reaches the receptor registered under 3 as setHighlight.
TEST(EditorShellTest, EchoesReachTheReceptorsOnTheEditorThreadAndWaitForTheIdleFromOthers)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorEditor& editor = editorOf(instance);
    instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr);
    Recorder recorder;
    GuiInterface* registry = editor.getGuiInterface();
    for (int index : {3, -5, 194})
        registry->addReceptor(index, &recorder);

    // Called on the editor's own thread, these arrive during the call and in call order, with no
    // idle in between.
    editor.setParameter(3, 0.25f);
    editor.setParameter(100003, 2.0f);
    editor.setParameter(100003, -1.0f);
    editor.setParameter(-5, 0.5f);
    editor.setIntParameter(194, 7);
    const std::vector<std::string> expected = {"3=0.250000", "highlight 2", "highlight -1", "-5=0.500000",
                                               "194 int 7"};
    EXPECT_EQ(recorder.log, expected);

    recorder.log.clear();
    std::thread other([&] {
        // Two values for one parameter before an idle: only the later one, 0.8, is delivered.
        editor.setParameter(3, 0.75f);
        editor.setParameter(3, 0.8f);
        editor.setParameter(100003, 1.0f);
        editor.setIntParameter(194, 9);
    });
    // Joining first means all four calls are done and the log can be read without a race.
    other.join();
    EXPECT_TRUE(recorder.log.empty()) << "echoes from another thread wait for the editor's idle";
    instance.host.dispatch(vst::effEditIdle);
    // Delivery goes by kind, not by call order: the highlight was sent before the integer value
    // but arrives after it.
    EXPECT_EQ(recorder.log, (std::vector<std::string> {"3=0.800000", "194 int 9", "highlight 1"}));

    // The recorder was never unregistered, so an echo that still found its way after the close
    // would show in the log.
    instance.host.dispatch(vst::effEditClose);
    recorder.log.clear();
    editor.setParameter(3, 1.0f);
    editor.setIntParameter(194, 1);
    editor.noteOn(60, 100);
    editor.noteOff(-1);
    editor.showMidiChannel(4);
    editor.refreshPresetDisplay();
    EXPECT_TRUE(recorder.log.empty());
}

// Another process makes a bank while the editor is open: the editor's idles read none of the
// library's folders (the instance's loader thread reads the change, with no lock held while it
// does), and the toolbar's bank menu lists the new bank after an idle soon after.
TEST(EditorShellTest, TheIdleReadsNoFolderOfTheLibraryWhileTheMenusFollowAnotherProcess)
{
    ScratchFolders folders;
    writeDemoLibrary(folders);
    // One pipe tells the child to start, the other brings back its result.
    int go[2];
    int made[2];
    ASSERT_EQ(0, ::pipe(go));
    ASSERT_EQ(0, ::pipe(made));
    // Forked before the instance exists, so the child inherits neither the plug-in nor its loader
    // thread. The demo library is already written, so both processes work on the same folders.
    const pid_t other = ::fork();
    if (other == 0)
    {
        char signal = 0;
        // Blocks until the parent has opened the editor; a bank made earlier would be found by the
        // first load and prove nothing about following a change.
        if (::read(go[0], &signal, 1) == 1)
        {
            ProductSettings settings("Vanthor-V2", "VANTHORV");
            PresetDatabase library(&settings);
            std::string bank = "Abc";
            std::string subBank = "Sub";
            std::string preset = "Tone";
            // createBank returns 0 on success, which travels back as "y".
            childrun::writeAll(made[1], library.createBank(bank, subBank, preset) == 0 ? "y" : "n");
        }
        ::_exit(0);
    }

    HostedInstance instance;
    VanthorEditor& editor = editorOf(instance);
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    instance.host.dispatch(vst::effEditIdle);
    childrun::writeAll(go[1], "g");
    char answer = 0;
    // Waits for the child's answer, so the bank is on disk before the idles are watched.
    ASSERT_EQ(1, ::read(made[0], &answer, 1));
    ASSERT_EQ('y', answer);
    ::waitpid(other, nullptr, 0);
    for (const int end : {go[0], go[1], made[0], made[1]})
        ::close(end);

    // Asks the toolbar for its menu on each call instead of keeping the pointer, and counts a
    // missing menu as not listing the bank yet.
    const auto listsTheBank = [&] {
        const ToolbarMenu* menu = editor.getToolbar()->getBankMenu();
        for (long i = 0; menu != nullptr && i < menu->getNbEntries(); ++i)
            if (std::string(menu->getEntryText(i)) == "Abc")
                return true;
        return false;
    };
    const std::thread::id idleThread = std::this_thread::get_id();
    std::vector<std::string> readByTheIdle;
    {
        // The callback may run on the loader thread too, whose reads are allowed. Only reads on
        // this thread are noted, so the vector is touched by one thread and needs no lock.
        const FolderListingWatch watch(folders.getUserData().getChildFile("save").getFullPathName().toStdString(),
                                       [&](const char* path) {
                                           if (std::this_thread::get_id() == idleThread)
                                               readByTheIdle.emplace_back(path);
                                       });
        // Real time, because the loader is a real thread; the 16 ms sleeps leave it time to work,
        // and 30 seconds bound the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!listsTheBank() && std::chrono::steady_clock::now() < deadline)
        {
            instance.host.dispatch(vst::effEditIdle);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    EXPECT_TRUE(listsTheBank());
    EXPECT_EQ(std::vector<std::string> {}, readByTheIdle);
    instance.host.dispatch(vst::effEditClose);
}

TEST(EditorShellTest, AResizeAsksTheHostAndTheEditorRectangleFollowsTheWindow)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorEditor& editor = editorOf(instance);
    instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr);
    PluginModel model(&instance.plugin());
    // Sits below the toolbar on the editor's own frame, so a change of its height has to reach the
    // host as a new window height.
    auto* panelFrame = new AFrame({0, 27, 1010, 687}, nullptr, 0, nullptr, {0, 0}, editor.getFrame(), &model, nullptr);
    panelFrame->setRoot(new SolidPanel(kBlackCColor, 1010, 660));
    editor.getFrame()->addView(panelFrame);

    struct Case
    {
        int height;
        int offset;
        int windowHeight;
    };
    // The window is 27 rows taller than the panel: 480 + 27 = 507 and 660 + 27 = 687. The first
    // offset, 180, is the part of the full panel left out: 660 - 480.
    for (const Case& c : {Case {480, 180, 507}, Case {660, -1, 687}})
    {
        SCOPED_TRACE(c.height);
        // Emptied for each case, so that exactly one request per resize can be required.
        instance.host.getRequestLog().clear();
        panelFrame->setSize(1010, c.height, c.offset);
        const auto requests = instance.host.getRequestLog().getRequests(vst::audioMasterSizeWindow);
        ASSERT_EQ(requests.size(), 1u);
        // The size request carries the width in its index and the height in its value.
        EXPECT_EQ(requests[0].index, 1010);
        EXPECT_EQ(requests[0].value, c.windowHeight);
        vst::ERect* rect = nullptr;
        instance.host.dispatch(vst::effEditGetRect, 0, 0, &rect);
        EXPECT_EQ(rect->bottom - rect->top, c.windowHeight);
        EXPECT_EQ(rect->right - rect->left, 1010);
    }
    // Taken out while the model is still alive, since the frame was given a pointer to it.
    editor.getFrame()->removeView(panelFrame, true);
    instance.host.dispatch(vst::effEditClose);
}

TEST(EditorShellTest, HostKeysReachTheComponentTree)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorEditor& editor = editorOf(instance);
    EXPECT_EQ(instance.host.dispatch(vst::effEditKeyDown, 'q', 0, nullptr, 0.0f), 0) << "closed: nobody takes keys";
    instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr);
    // On the stack but declared ahead of the close, so it outlives the open panel that holds its
    // address.
    KeyProbe probe;
    editor.getPanel()->add(&probe);
    EXPECT_EQ(instance.host.dispatch(vst::effEditKeyDown, 'q', 0, nullptr, 0.0f), 1);
    EXPECT_EQ(probe.keys, std::vector<int> {'q'});
    instance.host.dispatch(vst::effEditIdle);
    instance.host.dispatch(vst::effEditClose);
}

// One thread sets values while this one idles, so storing and delivering overlap; whatever is
// dropped on the way, the last value sent must arrive.
TEST(EditorEchoConcurrencyTest, AParameterStormFromAnotherThreadLeavesTheLatestValues)
{
    // Values of 221 show and hide the Sound MAP window.
    DesktopAtoms atoms;
    ScratchFolders folders;
    HostedInstance instance;
    VanthorEditor& editor = editorOf(instance);
    instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr);
    Recorder recorder;
    editor.getGuiInterface()->addReceptor(17, &recorder);
    std::atomic<bool> done {false};
    std::thread audio([&] {
        for (int i = 1; i <= 20000; ++i)
        {
            // The remainders sweep parameters 0 to 224, integer values 194 to 204 and highlights
            // of 0 to 222, so the three kinds of echo compete throughout.
            editor.setParameter(i % 225, (float)i);
            editor.setIntParameter(194 + i % 11, i);
            editor.setParameter(100000 + i % 223, 1.0f);
        }
        // The loop sends only positive values, so -1 can come from nowhere but this last call.
        editor.setParameter(17, -1.0f);
        done = true;
    });
    while (!done)
        instance.host.dispatch(vst::effEditIdle);
    audio.join();
    // The loop may have ended with the last value still waiting; this idle delivers it.
    instance.host.dispatch(vst::effEditIdle);
    std::string lastValue;
    for (const std::string& entry : recorder.log)
        if (entry.rfind("17=", 0) == 0)
            lastValue = entry;
    EXPECT_EQ(lastValue, "17=-1.000000");
    instance.host.dispatch(vst::effEditClose);
}
