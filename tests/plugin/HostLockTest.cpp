#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace
{

using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

constexpr int kPresets = 3;

// An instance made, opened and resumed by a host whose every callback takes the host's lock.
void start(vsthost::HostedPlugin& host, std::recursive_mutex& hostLock)
{
    host.setCallbackLock(&hostLock);
    ASSERT_TRUE(host.instantiate(plugintest::entry));
    host.open();
    host.setSampleRate(44100.0);
    host.setBlockSize(64);
    host.resume();
}

VanthorV& pluginOf(const vsthost::HostedPlugin& host)
{
    return *static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(host.getEffect()));
}

void changeProgram(vsthost::HostedPlugin& host, int program)
{
    host.queueMidi(0xC0, (uint8_t)program, 0, 0);
    host.processBlock(64);
}

} // namespace

// A MIDI program change puts a preset in place on the audio thread; the host hears of it, every
// parameter and a display update, from the audio thread's next callbacks. A host that closes the
// instance at once, under a lock of its own that its callbacks take too, gets the close back: the
// instance's own threads never wait for the host meanwhile.
TEST(HostLockConcurrency, AProgramChangeIsToldFromTheAudioThreadAndACloseRightAfterItReturns)
{
    ScratchFolders folders;
    const PresetLibraryFiles library(folders.getUserData());
    library.writeBank(0, "Fix");
    library.writeSubBank(0, 0, "Sub");
    for (int preset = 0; preset < kPresets; ++preset)
        library.writePreset(0, 0, preset, "Tone" + std::to_string(preset),
                            "VOLUME " + std::to_string(0.2 + 0.2 * preset) + "\n");
    std::recursive_mutex hostLock;
    const Watchdog watchdog("a close right after a program change", std::chrono::seconds(120));

    {
        vsthost::HostedPlugin host;
        start(host, hostLock);
        host.getRequestLog().clear();
        changeProgram(host, 1);
        for (int block = 0; block < 100 && host.getRequestLog().getRequests(vst::audioMasterUpdateDisplay).empty();
             ++block)
            host.processBlock(64);
        EXPECT_EQ(host.getRequestLog().getRequests(vst::audioMasterAutomate).size(), (size_t)VanthorV::kNumParams);
        EXPECT_EQ(host.getRequestLog().getRequests(vst::audioMasterUpdateDisplay).size(), 1u);
        EXPECT_EQ(pluginOf(host).getCurrentPresetIndex(), 1);
    }

    for (int program = 0; program < kPresets; ++program)
    {
        SCOPED_TRACE(program);
        const std::lock_guard<std::recursive_mutex> hold(hostLock);
        vsthost::HostedPlugin host;
        start(host, hostLock);
        changeProgram(host, program);
        // The instance's threads do their part of the change while the host holds its lock.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (pluginOf(host).isPresetLoadPending() && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        host.close();
    }
}
