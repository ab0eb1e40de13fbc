#include "gui/editor/KeybPanelLayout.h"
#include "gui/editor/NoteStateMap.h"
#include "gui/editor/VanKeyboard.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/APanel.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

// A model that only records the notes the keyboard plays.
class NoteRecorder : public PluginModel
{
public:
    NoteRecorder() : PluginModel(nullptr) {}

    void noteOn(int note, int velocity, int channel) override
    {
        log.push_back("on " + std::to_string(note) + " " + std::to_string(velocity) + " ch" + std::to_string(channel));
    }
    void noteOff(int note, int channel) override
    {
        log.push_back("off " + std::to_string(note) + " ch" + std::to_string(channel));
    }

    std::vector<std::string> log;
};

// Every test starts with no note lit anywhere in the process.
void releaseAllNotes()
{
    NoteStateMap::releaseRange(-1000, 1000);
}

// The mean brightness of a key's face, 10 pixels above its bottom.
int brightnessOfKey(const juce::Image& image, int x, int y)
{
    const juce::Colour c = image.getPixelAt(x, y);
    return (int)c.getRed() + (int)c.getGreen() + (int)c.getBlue();
}

// A note-on or note-off status byte on the channel the instance listens to.
uint8_t noteStatus(HostedInstance& instance, bool on)
{
    const int channel = instance.plugin().getMidiChannel();
    return (uint8_t)((on ? 0x90 : 0x80) | (channel == 0 ? 0 : channel - 1));
}

// Renders blocks on a thread of its own, as the host's audio thread would, until the instance
// sounds, so the queued note has been played (a preset load just before may hold notes for a
// moment).
void playOnAudioThread(HostedInstance& instance)
{
    std::thread audio([&] {
        for (int block = 0; block < 2000; ++block)
        {
            instance.host.processBlock(64);
            if (instance.host.getOutput(0)[63] != 0.0f)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    audio.join();
}

// One block at a time on an audio thread of its own, the editor idled after each, until the
// shared note map shows the note lit or released.
void playUntilShown(HostedInstance& instance, const std::function<void()>& idle, int note, bool lit)
{
    for (int block = 0; block < 2000 && (NoteStateMap::getState(note) == 1) != lit; ++block)
    {
        std::thread audio([&] { instance.host.processBlock(64); });
        audio.join();
        idle();
    }
}

} // namespace

TEST(VanKeyboardTest, AClickPlaysTheNoteUnderThePointerWithTheVelocityOfItsHeightWithinTheKeyboardsRange)
{
    struct Case
    {
        const char* label;
        int x;
        int y;
        const char* played; // nullptr: nothing
    };
    const Case cases[] = {
        {"white zone of the first C", 0, 100, "on 36 52 ch0"},
        {"black zone of C#", 20, 40, "on 37 62 ch0"},
        {"strip between D# and F#", 70, 40, nullptr},
        {"first 12 pixels answer C#", 5, 40, "on 37 62 ch0"},
        {"top of a key", 20, 0, "on 37 32 ch0"},
        {"bottom of a white key", 30, 132, "on 38 96 ch0"},
        {"gap after B", 168, 100, nullptr},
        {"top C", 850, 120, "on 96 79 ch0"},
        {"far right stays on the top C", 1300, 100, "on 96 52 ch0"},
        {"an octave left stays on the first C", -170, 100, "on 36 52 ch0"},
        {"far above: velocity 1, never a note-off", 20, -500, "on 37 1 ch0"},
        {"far below: velocity 127", 30, 900, "on 38 127 ch0"},
    };
    releaseAllNotes();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        NoteRecorder model;
        VanKeyboard keyboard(&model, nullptr);
        EXPECT_TRUE(keyboard.onMouseDown(c.x, c.y, 2));
        const std::vector<std::string> expected = c.played ? std::vector<std::string> {c.played} : std::vector<std::string> {};
        EXPECT_EQ(model.log, expected);
    }
}

TEST(VanKeyboardTest, DraggingPlaysLegatoFromKeyToKeyAndTheReleaseEndsTheHeldNote)
{
    releaseAllNotes();
    NoteRecorder model;
    VanKeyboard keyboard(&model, nullptr);
    keyboard.onMouseDown(0, 100, 2);
    keyboard.onMouseDrag(10, 110, 2); // still C
    keyboard.onMouseDrag(70, 40, 2);  // a strip with no key
    keyboard.onMouseDrag(30, 100, 2); // D
    keyboard.onMouseDrag(3000, 100, 2); // off the right end: the top C
    keyboard.onMouseUp(3000, 100, 2);
    const std::vector<std::string> expected = {"on 36 52 ch0", "off 36 ch0", "on 38 52 ch0", "off 38 ch0",
                                               "on 96 52 ch0", "off 96 ch0"};
    EXPECT_EQ(model.log, expected);
    EXPECT_FALSE(NoteStateMap::getState(36)) << "a click lights nothing until the note comes back";
}

TEST(VanKeyboardTest, EachKeyShowsTheFrameOfItsOwnStateAndThoseOfTheTwoNotesBelow)
{
    releaseAllNotes();
    NoteRecorder model;
    VanKeyboard keyboard(&model, nullptr);
    keyboard.showNoteOn(37, 100);
    EXPECT_EQ(keyboard.frameOfNote(38), 1) << "D under the shade of a pressed C#";
    keyboard.showNoteOn(36, 100);
    EXPECT_EQ(keyboard.frameOfNote(38), 0);
    keyboard.showNoteOn(38, 100);
    EXPECT_EQ(keyboard.frameOfNote(38), 5);
    EXPECT_EQ(keyboard.frameOfNote(37), 1);
    EXPECT_EQ(keyboard.frameOfNote(36), 1);

    // Every row of the frame table for each kind.
    const int expected[3][8] = {{0, 1, 0, 1, 0, 1, 0, 1}, {0, 1, 0, 2, 0, 1, 0, 2}, {0, 2, 1, 3, 0, 4, 0, 5}};
    for (int kind = 0; kind < 3; ++kind)
        for (int bits = 0; bits < 8; ++bits)
            EXPECT_EQ(VanKeyboard::frameFor(kind, bits & 4, bits & 2, bits & 1), expected[kind][bits])
                << "kind " << kind << " states " << bits;
}

TEST(VanKeyboardTest, AllNotesOffReleasesOnlyTheKeyboardsRange)
{
    releaseAllNotes();
    NoteRecorder model;
    VanKeyboard keyboard(&model, nullptr);
    for (int note : {30, 36, 60, 96, 100})
        keyboard.showNoteOn(note, 100);
    keyboard.setDrawn(true);
    keyboard.showNoteOff(-1);
    EXPECT_FALSE(keyboard.isDrawn());
    EXPECT_EQ(NoteStateMap::getState(30), 1);
    EXPECT_EQ(NoteStateMap::getState(36), 0);
    EXPECT_EQ(NoteStateMap::getState(60), 0);
    EXPECT_EQ(NoteStateMap::getState(96), 0);
    EXPECT_EQ(NoteStateMap::getState(100), 1);

    keyboard.setDrawn(true);
    keyboard.showNoteOff(61);
    EXPECT_TRUE(keyboard.isDrawn()) << "releasing a released note repaints nothing";
    releaseAllNotes();
}

TEST(VanKeyboardTest, PressedKeysAndTheirShadowsAreDrawn)
{
    releaseAllNotes();
    NoteRecorder model;
    HeadlessFrame window(880, 140);
    auto* root = new SolidPanel(kBlackCColor, 880, 140);
    window.setRoot(root);
    VanKeyboard keyboard(&model, nullptr);
    keyboard.setBounds(5, 5, KeybPanelLayout::kKeyboard.width, KeybPanelLayout::kKeyboard.height);
    root->add(&keyboard);
    const juce::Image released = window.render().createCopy();

    for (int note : {37, 48, 52, 55})
        keyboard.showNoteOn(note, 100);
    const juce::Image& pressed = window.render();
    writeTestPicture(pressed, "keyboard-pressed");
    // C# (black), the second C and E and G (white): each face is darker when pressed.
    for (const auto& [x, y] : std::vector<std::pair<int, int>> {{5 + 21, 5 + 40}, {5 + 169 + 10, 5 + 120},
                                                                 {5 + 169 + 58, 5 + 120}, {5 + 169 + 106, 5 + 120}})
        EXPECT_LT(brightnessOfKey(pressed, x, y), brightnessOfKey(released, x, y)) << x << "," << y;
    // A released key keeps its picture.
    EXPECT_EQ(brightnessOfKey(pressed, 5 + 338 + 10, 5 + 120), brightnessOfKey(released, 5 + 338 + 10, 5 + 120));
    root->remove(&keyboard);
    releaseAllNotes();
}

// A MIDI note played into one instance, on the host's audio thread, lights its key on the
// keyboards of two open editors of two instances: the first hears of it at its next idle, the
// second sees the shared note states change.
TEST(VanKeyboardTest, AMidiNoteLightsItsKeyInTheOpenEditorsOfEveryInstance)
{
    ScratchFolders folders;
    writeDemoLibrary(folders);
    FakeClock clock;
    releaseAllNotes();
    HostedInstance first;
    HostedInstance second;
    first.plugin().selectPresetAt(0, 2, 3, true);
    struct Open
    {
        HostedInstance& instance;
        std::unique_ptr<VanKeyboard> keyboard;
    };
    std::vector<Open> opened;
    for (HostedInstance* instance : {&first, &second})
    {
        ASSERT_EQ(instance->host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
        VanthorEditor& editor = editorOf(*instance);
        Open open {*instance, std::make_unique<VanKeyboard>(editor.getParameterBridge(), editor.getGuiInterface())};
        const auto& box = KeybPanelLayout::kKeyboard;
        open.keyboard->setBounds(box.x, box.y, box.width, box.height);
        replaceMainPanel(editor)->add(open.keyboard.get());
        opened.push_back(std::move(open));
    }
    auto idleBoth = [&] {
        clock.advance(40);
        for (auto& open : opened)
            open.instance.host.dispatch(vst::effEditIdle);
    };
    idleBoth();
    idleBoth();
    // Middle C: the key at octave 2, in window pixels.
    const int keyX = KeybPanelLayout::kKeyboard.x + 2 * 169 + 10;
    const int keyY = 27 + KeybPanelLayout::kKeyboard.y + 120;
    std::vector<int> before;
    for (auto& open : opened)
        before.push_back(brightnessOfKey(editorOf(open.instance).getFrame()->render(), keyX, keyY));

    first.host.queueMidi(noteStatus(first, true), 60, 100, 0);
    playOnAudioThread(first);
    EXPECT_EQ(NoteStateMap::getState(60), 0) << "the audio thread leaves the shared states alone";
    idleBoth();
    idleBoth();
    EXPECT_EQ(NoteStateMap::getState(60), 1);
    for (size_t i = 0; i < opened.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(opened[i].keyboard->frameOfNote(60), 1);
        const juce::Image& shown = editorOf(opened[i].instance).getFrame()->render();
        EXPECT_LT(brightnessOfKey(shown, keyX, keyY), before[i]);
        writeTestPicture(shown, "keyboard-editor-" + std::to_string(i + 1));
    }

    first.host.queueMidi(noteStatus(first, false), 60, 0, 0);
    playUntilShown(first, idleBoth, 60, false);
    EXPECT_EQ(NoteStateMap::getState(60), 0);
    for (size_t i = 0; i < opened.size(); ++i)
        EXPECT_EQ(brightnessOfKey(editorOf(opened[i].instance).getFrame()->render(), keyX, keyY), before[i]);

    for (auto& open : opened)
    {
        editorOf(open.instance).getAFrame()->getRoot()->remove(open.keyboard.get());
        open.instance.host.dispatch(vst::effEditClose);
    }
}

// The host's audio thread plays notes into an instance while its editor idles and draws the
// keyboard, and a second thread, standing for another instance's editor, lights and releases
// notes of the shared states.
TEST(VanKeyboardConcurrencyTest, NotesFromTheAudioThreadAndAnotherEditorNeverRace)
{
    ScratchFolders folders;
    FakeClock clock;
    releaseAllNotes();
    HostedInstance instance;
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    VanthorEditor& editor = editorOf(instance);
    VanKeyboard keyboard(editor.getParameterBridge(), editor.getGuiInterface());
    const auto& box = KeybPanelLayout::kKeyboard;
    keyboard.setBounds(box.x, box.y, box.width, box.height);
    replaceMainPanel(editor)->add(&keyboard);

    std::atomic<bool> running {true};
    std::thread audio([&] {
        for (int i = 0; running; ++i)
        {
            instance.host.queueMidi(i % 2 == 0 ? 0x90 : 0x80, (uint8_t)(40 + (i / 2) % 40), 100, 0);
            instance.host.processBlock(32);
        }
    });
    std::thread otherEditor([&] {
        NoteRecorder otherModel;
        VanKeyboard other(&otherModel, nullptr);
        for (int i = 0; running; ++i)
        {
            if (i % 2 == 0)
                other.showNoteOn(36 + i % 61, 90);
            else
                other.showNoteOff(i % 50 == 1 ? -1 : 36 + (i - 1) % 61);
        }
    });
    for (int tick = 0; tick < 20; ++tick)
    {
        clock.advance(40);
        instance.host.dispatch(vst::effEditIdle);
        editor.getFrame()->render();
    }
    running = false;
    audio.join();
    otherEditor.join();

    // After the last idle the keyboard shows what the plug-in last reported.
    NoteStateMap::setState(70, 0);
    instance.host.queueMidi(noteStatus(instance, true), 70, 100, 0);
    playUntilShown(instance, [&] {
        clock.advance(40);
        instance.host.dispatch(vst::effEditIdle);
    }, 70, true);
    EXPECT_EQ(NoteStateMap::getState(70), 1);
    editor.getAFrame()->getRoot()->remove(&keyboard);
    instance.host.dispatch(vst::effEditClose);
    releaseAllNotes();
}
