/*
 * Checks how the editor passes parameter values, highlights, notes and preset refreshes on to its
 * GUI listeners. A call on the thread that opened the editor is heard at once, while one from
 * another thread stays pending until the next effEditIdle and is dropped if the window closes
 * first. The fixture keeps one editor open around each of its tests, which compare recorded
 * entries with the expected order. The stress test opens and closes the window itself while a
 * second thread sends, then compares the last values sent with the last ones heard.
 */
#include "tests/gui/editor/BridgeTestSupport.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/support/DesktopAtoms.h"

#include "gui/editor/KeybNoteListener.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

// Writes each note call down as text, so one vector comparison checks the notes, their velocities
// and their order.
struct Keyboard : KeybNoteListener
{
    void showNoteOn(int note, int velocity) override { log.push_back("on " + std::to_string(note) + " " + std::to_string(velocity)); }
    void showNoteOff(int note) override { log.push_back("off " + std::to_string(note)); }
    std::vector<std::string> log;
};

// Joins before returning, so everything in work has been sent by then and the caller can inspect
// the logs without a lock. What was sent may still be pending in the editor.
void onOtherThread(const std::function<void()>& work)
{
    std::thread other(work);
    other.join();
}

class EditorEchoTest : public ::testing::Test
{
protected:
    // The window opens on the test's own thread, which makes that thread the editor's; the
    // destructor closes it while instance still exists.
    EditorEchoTest() { instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr); }
    ~EditorEchoTest() override { instance.host.dispatch(vst::effEditClose); }

    VanthorGuiInterface& gui() { return *editor.getGuiInterface(); }

    ScratchFolders scratch;
    HostedInstance instance;
    // Must follow instance, which it is taken from.
    VanthorEditor& editor = editorOf(instance);
};

} // namespace

// The foot switch, voice-count and voice-selection chains run whole and in order, at once on the
// editor's thread and at the next idle from another thread.
TEST_F(EditorEchoTest, ChainsKeepTheirOrderAtOnceOnTheEditorThreadAndAtTheIdleFromOthers)
{
    // Distinct values for 39 and 41 make the swap visible: once 216 is 1, 39 is expected to report
    // 0.25, the value of 41. In the same way 49 reports the value of 50, and 183 that of 184.
    instance.plugin().setParameter(39, 0.125f);
    instance.plugin().setParameter(41, 0.25f);
    NotificationLog log;
    log.listenTo(gui(), {39, 49, 183, 192, 210, 211, 216});
    const auto send = [this] {
        editor.setParameter(216, 1.0f);
        editor.setParameter(192, 8.0f);
        editor.setParameter(210, 3.0f);
    };
    const float alt49 = instance.plugin().getParameter(50);
    const float alt183 = instance.plugin().getParameter(184);
    const std::vector<std::string> footChain = {"216=1", "39=0.25", entryOf(49, alt49), entryOf(183, alt183)};

    send();
    std::vector<std::string> expected = footChain;
    expected.insert(expected.end(), {"192=8", "211=1", "210=3"});
    EXPECT_EQ(log.entries, expected);

    // Puts the switch back, so that the second send turns it on again as the first did. The log is
    // cleared afterwards because this call is itself heard at once.
    editor.setParameter(216, 0.0f);
    log.entries.clear();
    onOtherThread(send);
    EXPECT_TRUE(log.entries.empty());
    instance.host.dispatch(vst::effEditIdle);
    // The calls were made as 216, 192, 210 but are drained as 192, 210, 216, which moves the foot
    // switch chain to the end.
    expected = {"192=8", "211=1", "210=3"};
    expected.insert(expected.end(), footChain.begin(), footChain.end());
    EXPECT_EQ(log.entries, expected) << "drained in index order, each chain whole";
    EXPECT_EQ(17, gui().getChoiceList(VanthorGuiInterface::kVoiceChoiceList)->count());
}

TEST_F(EditorEchoTest, NotesAndPresetRefreshesFromOtherThreadsWaitForTheIdleAndCloseDropsThem)
{
    Keyboard keyboard;
    RelayJournal views;
    gui().setKeyboardListener(&keyboard);
    gui().addProgramView(&views);

    editor.noteOn(60, 90);
    editor.refreshPresetDisplay();
    EXPECT_EQ(keyboard.log, std::vector<std::string> {"on 60 90"});
    EXPECT_EQ(views.entries, std::vector<std::string> {"view 0,0,0"});

    keyboard.log.clear();
    views.entries.clear();
    // Note 62 goes on and off before the idle, and just its "off" is expected: a later event for a
    // key replaces the pending one.
    onOtherThread([this] {
        editor.noteOn(61, 100);
        editor.noteOn(62, 100);
        editor.noteOff(62);
        editor.refreshPresetDisplay();
        editor.refreshPresetDisplay();
    });
    EXPECT_TRUE(keyboard.log.empty());
    EXPECT_TRUE(views.entries.empty());
    instance.host.dispatch(vst::effEditIdle);
    EXPECT_EQ(keyboard.log, (std::vector<std::string> {"on 61 100", "off 62"}));
    EXPECT_EQ(views.entries, std::vector<std::string> {"view 0,0,0"}) << "one refresh for the two";

    keyboard.log.clear();
    // Note -1 stands for the whole keyboard and arrives as 128 separate note-offs.
    onOtherThread([this] { editor.noteOff(-1); });
    instance.host.dispatch(vst::effEditIdle);
    EXPECT_EQ(128u, keyboard.log.size()) << "every key released";
    gui().removeProgramView(&views);

    // Pending echoes go with the window that closes.
    onOtherThread([this] {
        // Leaves a value, a highlight (100000 plus the index), an integer value and a refresh
        // pending when the window closes.
        editor.setParameter(17, 0.5f);
        editor.setParameter(100017, 1.0f);
        editor.setIntParameter(194, 3);
        editor.refreshPresetDisplay();
    });
    instance.host.dispatch(vst::effEditClose);
    instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr);
    NotificationLog log;
    // Listens after the reopening but before the idle, so a value that had outlived the close
    // would be logged here.
    log.listenTo(gui(), {17, 194});
    instance.host.dispatch(vst::effEditIdle);
    EXPECT_TRUE(log.entries.empty());
}

namespace
{

// The last value and highlight a receptor heard.
struct LastHeard : AParameterReceptor
{
    void parameterChanged(int, float newValue) override { value = newValue; }
    void setHighlight(float state) override { highlight = state; }
    // NAN equals nothing, so a receptor that never heard anything fails the final comparison
    // instead of passing by chance.
    float value = NAN;
    float highlight = NAN;
};

// Indices whose notifications the GUI bridge reshapes, and the vector-mix shares (212..215),
// which the mix editor also sends from its points whenever it places them; their receptors
// hear other values.
bool reshaped(int index)
{
    // For these indices the final check skips the value but still compares the highlight.
    return (index >= 64 && index < 96) || index == 39 || index == 41 || index == 49 || index == 50 ||
           index == 183 || index == 184 || index == 209 || index == 211 || (index >= 212 && index <= 215);
}

constexpr int kIndexCount = 225;

constexpr auto kStormLength = std::chrono::seconds(5);

} // namespace

// A second thread sends values on random indices and highlights at 10 kHz while the editor's
// thread opens, idles and closes the window; after the last drain every bound receptor shows
// the last value and highlight sent.
TEST(EditorEchoStressTest, ValuesAndHighlightsFromAnotherThreadSurviveOpenIdleAndClose)
{
    // Values of 221 show and hide the Sound MAP window.
    DesktopAtoms atoms;
    ScratchFolders scratch;
    HostedInstance instance;
    VanthorEditor& editor = editorOf(instance);
    std::vector<std::unique_ptr<LastHeard>> receptors;
    const auto openAndBind = [&] {
        instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr);
        // The receptors of the previous window are freed here, after that window was closed, and
        // never while it is open.
        receptors.clear();
        for (int index = 0; index < kIndexCount; ++index)
        {
            receptors.push_back(std::make_unique<LastHeard>());
            editor.getGuiInterface()->addReceptor(index, receptors.back().get());
        }
    };

    // Written by the sender and read by this thread only after join(), so the arrays need no lock.
    std::array<float, kIndexCount> lastValue {};
    std::array<float, kIndexCount> lastHighlight {};
    std::atomic<int> phase {0}; // 0 storm, 1 final sweep asked, 2 sweep done
    std::thread sender([&] {
        // The fixed seed repeats the same indices on each run; how the two threads interleave
        // still varies.
        std::mt19937 random(17);
        std::uniform_int_distribution<int> pick(0, kIndexCount - 1);
        auto next = std::chrono::steady_clock::now();
        for (int n = 0; phase.load() == 0; ++n)
        {
            editor.setParameter(pick(random), (float)(n % 1000) / 1000.0f);
            editor.setParameter(100000 + pick(random), (float)(n % 4));
            // The deadline advances from the previous deadline and not from the current time, so a
            // late round is caught up and the average rate holds.
            next += std::chrono::microseconds(100);
            std::this_thread::sleep_until(next);
        }
        // Last values, sent while the window is open and bound.
        for (int index = 0; index < kIndexCount; ++index)
        {
            // Gives neighbouring indices different values and highlights: index 7 gets 0.007 and 7
            // % 5 - 1 = 1. Highlights run from -1 to 3.
            lastValue[(size_t)index] = 0.001f * (float)index;
            lastHighlight[(size_t)index] = (float)(index % 5) - 1.0f;
            editor.setParameter(index, lastValue[(size_t)index]);
            editor.setParameter(100000 + index, lastHighlight[(size_t)index]);
        }
        phase = 2;
    });

    const auto end = std::chrono::steady_clock::now() + kStormLength;
    for (int cycle = 0; std::chrono::steady_clock::now() < end; ++cycle)
    {
        openAndBind();
        // One to four idles per window, so closes meet differing amounts of pending work; cycle 6
        // gets three.
        for (int idle = 0; idle < 1 + cycle % 4; ++idle)
            instance.host.dispatch(vst::effEditIdle);
        instance.host.dispatch(vst::effEditClose);
    }
    // The window must be open and bound before the final sweep is asked for, because a close would
    // drop the values being sent.
    openAndBind();
    phase = 1;
    while (phase.load() != 2)
        instance.host.dispatch(vst::effEditIdle);
    sender.join();
    // Delivers whatever was sent after the loop's last idle had already drained.
    instance.host.dispatch(vst::effEditIdle);

    for (int index = 0; index < kIndexCount; ++index)
    {
        const LastHeard& heard = *receptors[(size_t)index];
        EXPECT_EQ(lastHighlight[(size_t)index], heard.highlight) << "highlight of " << index;
        if (!reshaped(index))
        {
            EXPECT_EQ(lastValue[(size_t)index], heard.value) << "value of " << index;
        }
    }
    // Closes the window while the receptors bound to it are still alive.
    instance.host.dispatch(vst::effEditClose);
}
