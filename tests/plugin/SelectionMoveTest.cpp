#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"

#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

constexpr int kSelectionBlock = 64;
constexpr int kPresetsPerSubBank = 20;
constexpr const char* kBanks[] = {"Keys", "Pads"};
constexpr const char* kSubBanks[] = {"Main", "Other"};
// Oscillator 1's width tells every preset of the library apart.
constexpr int kTagParameter = 0;

float widthOf(int bank, int subBank, int preset)
{
    return (float)(bank * 2 * kPresetsPerSubBank + subBank * kPresetsPerSubBank + preset + 1) / 100.0f;
}

std::string widthText(float width)
{
    char text[32];
    std::snprintf(text, sizeof text, "WIDTH_OSC1 %e\n", width);
    return text;
}

// Two banks of two sub-banks of twenty presets each, P00 to P19, in the library's order of names.
void writeTaggedLibrary(const PresetLibraryFiles& files)
{
    for (int b = 0; b < 2; ++b)
    {
        files.writeBank(b, kBanks[b]);
        for (int s = 0; s < 2; ++s)
        {
            files.writeSubBank(b, s, kSubBanks[s]);
            for (int p = 0; p < kPresetsPerSubBank; ++p)
                files.writePreset(b, s, p, (p < 10 ? "P0" : "P") + std::to_string(p), widthText(widthOf(b, s, p)));
        }
    }
}

struct TaggedLibrary
{
    TaggedLibrary() { writeTaggedLibrary(files); }

    ScratchFolders scratch;
    PresetLibraryFiles files {scratch.getUserData()};
};

// Another thread holds a lock from the moment run starts until the caller says it is done with
// it, or until a limit far past any block's time has run out: a caller that waited for the lock
// gets it only then, and timedOut tells so.
class LockHolder
{
public:
    template <typename Lock>
    explicit LockHolder(Lock& lock)
        : thread([this, &lock] {
              const std::lock_guard<Lock> held(lock);
              std::unique_lock<std::mutex> state(mutex);
              holding = true;
              changed.notify_all();
              timedOut = !changed.wait_for(state, std::chrono::seconds(5), [this] { return done; });
          })
    {
        std::unique_lock<std::mutex> state(mutex);
        changed.wait(state, [this] { return holding; });
    }

    // Lets the lock go; true when the caller never had to wait for it.
    bool release()
    {
        {
            const std::lock_guard<std::mutex> state(mutex);
            done = true;
        }
        changed.notify_all();
        thread.join();
        return !timedOut;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool holding = false;
    bool done = false;
    bool timedOut = false;
    std::thread thread;
};

// Where a burst's bank and sub-bank selects lie among its program changes.
enum class Selects
{
    first,
    middle,
    last,
};

// A burst of MIDI bank selects (to "Pads / Other") and program changes in one block, whose last
// program change chooses P07: lengths around the queue's, with the program's lock free and held by
// another thread while the block comes, and the selects first, in the middle and last.
TEST(SelectionBurst, TheLastProgramChangePlaysInTheBankAndSubBankTheBurstsSelectsChose)
{
    constexpr int kLastProgram = 7;
    TaggedLibrary library;
    for (const int length : {15, 16, 17, 18, 40})
        for (const Selects selects : {Selects::first, Selects::middle, Selects::last})
            for (const bool lockHeld : {false, true})
            {
                SCOPED_TRACE(testing::Message() << length << " events, selects "
                                                << (selects == Selects::first    ? "first"
                                                    : selects == Selects::middle ? "in the middle"
                                                                                 : "last")
                                                << (lockHeld ? ", the program's lock held" : ""));
                HostedInstance instance;
                VanthorV& plugin = instance.plugin();
                plugin.selectPresetAt(0, 0, 0, true);

                const int programs = length - 2;
                const int selectsAt = selects == Selects::first ? 0 : selects == Selects::middle ? programs / 2 : programs;
                for (int n = 0; n < programs; ++n)
                {
                    if (n == selectsAt)
                    {
                        instance.host.queueMidi(0xB0, 0, 1, 0);
                        instance.host.queueMidi(0xB0, 32, 1, 0);
                    }
                    const int program = n == programs - 1 ? kLastProgram : (n * 3 + 1) % kPresetsPerSubBank;
                    instance.host.queueMidi(0xC0, (uint8_t)program, 0, 0);
                }
                if (selectsAt == programs)
                {
                    instance.host.queueMidi(0xB0, 0, 1, 0);
                    instance.host.queueMidi(0xB0, 32, 1, 0);
                }
                {
                    std::optional<std::unique_lock<PresetPathLock>> held;
                    if (lockHeld)
                        held.emplace(plugin.getProgramLock());
                    instance.host.processBlock(kSelectionBlock);
                }
                instance.host.processBlock(kSelectionBlock);
                instance.host.processBlock(kSelectionBlock);

                EXPECT_EQ((std::vector<int> {1, 1, kLastProgram}),
                          (std::vector<int> {plugin.getCurrentBankIndex(), plugin.getCurrentSubBankIndex(),
                                             plugin.getCurrentPresetIndex()}));
                EXPECT_NEAR(widthOf(1, 1, kLastProgram), plugin.getParameter(kTagParameter), 1e-6f);
                EXPECT_EQ("Pads/Other/P07", plugintest::pathOfChunk(instance.takeChunk()));
            }
}

// Binds controller 20 to the preset selector, as MIDI learn does.
void learnPresetSelector(HostedInstance& instance)
{
    constexpr int kPresetSelector = 208;
    ControlManager& manager = instance.plugin().getControlManager();
    instance.plugin().selectLearnTarget(kPresetSelector);
    manager.setLearning(true);
    instance.host.queueMidi(0xB0, 20, 0, 0);
    instance.host.processBlock(kSelectionBlock);
    instance.host.dispatch(vst::effEditIdle);
    manager.setLearning(false);
    ASSERT_EQ(20, manager.getControllerNumber(kPresetSelector));
}

// A control map moves the preset selector on the audio thread while the editor's thread holds the
// library (as a save does for its whole length) or another thread holds the program's lock: the
// audio thread goes on without waiting, and the selection moves, without loading, once it can.
TEST(SelectorMoveConcurrency, AControlMapMovesTheSelectorWithoutTheAudioThreadWaiting)
{
    struct Case
    {
        const char* label;
        bool libraryHeld;
    };
    const Case cases[] = {
        {"the editor's thread holds the library", true},
        {"another thread holds the program's lock", false},
    };
    TaggedLibrary library;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        HostedInstance instance;
        VanthorV& plugin = instance.plugin();
        plugin.selectPresetAt(0, 0, 0, true);
        learnPresetSelector(instance);
        plugin.selectPresetAt(0, 0, 0, true);

        // Controller value 64: the selector glides to 64 / 127, preset 10 of twenty.
        instance.host.queueMidi(0xB0, 20, 64, 0);
        std::optional<LockHolder> holder;
        if (c.libraryHeld)
            holder.emplace(PresetDatabase::getLock());
        else
            holder.emplace(plugin.getProgramLock());
        for (int block = 0; block < 100; ++block)
            instance.host.processBlock(kSelectionBlock);
        EXPECT_TRUE(holder->release()) << "the audio thread waited for the lock";
        for (int block = 0; block < 100; ++block)
            instance.host.processBlock(kSelectionBlock);

        EXPECT_EQ(10, plugin.getCurrentPresetIndex());
        EXPECT_NEAR(widthOf(0, 0, 0), plugin.getParameter(kTagParameter), 1e-6f);
    }
}

} // namespace
