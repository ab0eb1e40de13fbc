#include "gui/editor/BridgeIndices.h"
#include "gui/editor/VanthorPanel.h"
#include "presets/ProgramRecord.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Watchdog.h"
#include "tools/editorhost/EditorHost.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using editorhost::EditorHost;
using editorhost::MouseButton;
using plugintest::BankFileBuilder;
using plugintest::bankNames;
using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

namespace
{

constexpr int kInstances = 6;
constexpr float kVan5Mode = 0.0f;
constexpr float kHybridMode = 2.0f;
constexpr int kLockTimeoutMs = 10000;
// The toolbar's preceding and next preset buttons, in the host window; they lie far enough apart
// that clicks on each in turn are no double clicks.
const juce::Point<int> kPrecedingPresetButton {395, 9};
const juce::Point<int> kNextPresetButton {395, 17};

using Names = std::vector<std::string>;

// What the host's UI thread has the open editor do between its idles, each a call into the host.
enum class EditorWork
{
    resizes,     // another synth mode from a program chunk: the window takes the mode's size
    knobMoves,   // a drag of a knob: an edit gesture with its automation
    presetLoads, // the next preset, loaded under the library's lock: automation, a display update
};

void setModeByChunk(HostedInstance& instance, float mode)
{
    void* data = nullptr;
    const intptr_t size = instance.host.dispatch(vst::effGetChunk, 0, 0, &data);
    ProgramRecord record;
    std::memcpy(record.data(), data, std::min<size_t>((size_t)size, sizeof(ProgramRecord)));
    record.storeParameter(vanthorindex::kSynthMode, mode);
    instance.host.dispatch(vst::effSetChunk, 0, (intptr_t)sizeof(ProgramRecord), record.data());
}

bool panelSettledIn(VanthorEditor& editor, int mode)
{
    VanthorPanel* panel = editor.getPanel();
    return panel != nullptr && panel->getMode() == mode && !panel->isAnimating();
}

size_t requestsOf(HostedInstance& instance, int32_t opcode)
{
    return instance.host.getRequestLog().getRequests(opcode).size();
}

} // namespace

// A host that holds a lock of its own while it makes and closes plug-ins on a worker thread, and
// takes the same lock in every callback of the plug-in. Meanwhile its UI thread idles the open
// editor of another instance, which calls the host on every step: its window resized for another
// synth mode, a knob's gesture and automation, or a preset's load. The starts show the "Import failed" box of a
// rejected autoload file beside a real bank, or find no autoload file. Every case finishes, the
// real bank is imported once and the rejected file stays as it was.
TEST(HostLockConcurrency, InstancesComeAndGoUnderTheHostsLockWhileAnOpenEditorCallsTheHost)
{
    ASSERT_TRUE(PrivateDisplay::start()) << "cannot start Xvfb";
    struct Case
    {
        const char* label;
        bool besideAutoloadFiles;
        EditorWork work;
    };
    const Case cases[] = {
        {"beside autoload files, the editor resizes", true, EditorWork::resizes},
        {"beside autoload files, a knob moves", true, EditorWork::knobMoves},
        {"no autoload files, the editor resizes", false, EditorWork::resizes},
        {"no autoload files, a knob moves", false, EditorWork::knobMoves},
        {"beside autoload files, presets load", true, EditorWork::presetLoads},
        {"no autoload files, presets load", false, EditorWork::presetLoads},
    };
    const std::string rejectedBytes(12, '\0');
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ScratchFolders folders;
        const PresetLibraryFiles library(folders.getUserData());
        library.writeBank(0, "Fix");
        library.writeSubBank(0, 0, "Sub");
        for (int preset = 0; preset < 2; ++preset)
            library.writePreset(0, 0, preset, "Tone" + std::to_string(preset), "VOLUME 5.0e-01\n");
        const juce::File autoload = folders.getUserData().getChildFile("autoload");
        const juce::File rejected = autoload.getChildFile("Broken.vanvbank");
        if (c.besideAutoloadFiles)
        {
            BankFileBuilder::simpleBank("Strings Two").writeTo(autoload.getChildFile("Strings.vanvbank"));
            rejected.replaceWithData(rejectedBytes.data(), rejectedBytes.size());
        }

        std::recursive_mutex hostLock;
        {
            const Watchdog watchdog(c.label, std::chrono::seconds(300));
            HostedInstance shown;
            shown.host.setCallbackLock(&hostLock);
            shown.plugin().setParameter(vanthorindex::kAnimationsOn, 0.0f);
            shown.plugin().setParameter(vanthorindex::kResizeOn, 1.0f);
            shown.plugin().setParameter(vanthorindex::kSynthMode, kHybridMode);
            EditorHost host(shown.host);
            ASSERT_TRUE(host.hasDisplay() && host.getPointer().isAvailable()) << "no display with XTest";
            ASSERT_TRUE(host.open()) << host.getError();
            ASSERT_TRUE(host.idleUntil([&] { return panelSettledIn(editorOf(shown), 2); }, kLockTimeoutMs));
            shown.host.getRequestLog().clear();

            // Each instance is made while the UI thread is at its next step, so the two meet.
            std::atomic<int> steps {0};
            std::atomic<bool> done {false};
            std::thread worker([&] {
                for (int made = 0; made < kInstances; ++made)
                {
                    while (steps.load() < made)
                        std::this_thread::yield();
                    const std::lock_guard<std::recursive_mutex> hold(hostLock);
                    vsthost::HostedPlugin next;
                    next.setCallbackLock(&hostLock);
                    next.instantiate(plugintest::entry);
                    next.open();
                }
                done = true;
            });
            for (; !done.load(); ++steps)
            {
                // The user closes the "Import failed" boxes that block the editor's input.
                juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
                if (c.work == EditorWork::resizes)
                {
                    const int mode = steps.load() % 2 == 0 ? 0 : 2;
                    setModeByChunk(shown, mode == 0 ? kVan5Mode : kHybridMode);
                    host.idleUntil([&] { return panelSettledIn(editorOf(shown), mode); }, kLockTimeoutMs);
                }
                else if (c.work == EditorWork::knobMoves)
                {
                    const int distance = steps.load() % 2 == 0 ? -30 : 30;
                    host.drag(kHybridCutoffKnob, kHybridCutoffKnob.translated(0, distance), MouseButton::left, {});
                }
                else
                {
                    const juce::Point<int> button = steps.load() % 2 == 0 ? kNextPresetButton : kPrecedingPresetButton;
                    host.click(button, MouseButton::left, {});
                }
            }
            worker.join();
            const size_t clicks = (size_t)steps.load();

            // A box shown in the middle of a drag or a click holds the input back from the editor.
            // The display may hand the editor the last input only at a later idle: the host idles it
            // until what the input asked for has been told.
            const bool inputReachesTheEditor = !c.besideAutoloadFiles;
            switch (c.work)
            {
            case EditorWork::resizes:
                EXPECT_GT(requestsOf(shown, vst::audioMasterSizeWindow), 0u);
                break;
            case EditorWork::knobMoves:
                EXPECT_GT(requestsOf(shown, vst::audioMasterBeginEdit), 0u);
                if (inputReachesTheEditor)
                {
                    host.idleUntil(
                        [&] {
                            return requestsOf(shown, vst::audioMasterEndEdit)
                                   == requestsOf(shown, vst::audioMasterBeginEdit);
                        },
                        kLockTimeoutMs);
                    EXPECT_EQ(requestsOf(shown, vst::audioMasterEndEdit), requestsOf(shown, vst::audioMasterBeginEdit));
                    EXPECT_GT(requestsOf(shown, vst::audioMasterAutomate), 0u);
                }
                break;
            case EditorWork::presetLoads:
                // The clicks go in turn to the next and the preceding preset of two, from the first:
                // each loads one, and the host hears of each.
                if (inputReachesTheEditor)
                {
                    host.idleUntil([&] { return requestsOf(shown, vst::audioMasterUpdateDisplay) >= clicks; },
                                   kLockTimeoutMs);
                    EXPECT_EQ(requestsOf(shown, vst::audioMasterUpdateDisplay), clicks);
                }
                break;
            }
            EXPECT_EQ(bankNames(), c.besideAutoloadFiles ? (Names {"Fix", "Strings_Two"}) : (Names {"Fix"}));
            host.close();
        }
        if (c.besideAutoloadFiles)
        {
            juce::MemoryBlock kept;
            ASSERT_TRUE(rejected.loadFileAsData(kept));
            EXPECT_EQ(rejectedBytes, std::string((const char*)kept.getData(), kept.getSize()));
        }
    }
}
