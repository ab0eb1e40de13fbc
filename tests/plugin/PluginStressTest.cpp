/*
 * Runs the hosted plug-in under real threads and checks that each rendered sample stays finite. In
 * both tests the test's own thread renders blocks of 128 frames against a steady-clock deadline,
 * while helper threads call into the same instance until the shared atomic flag turns false. The
 * first test has parameter changes and note calls compete with rendering, the second has sample
 * rate changes. The outcome depends on timing, so a pass covers only the interleavings that
 * occurred.
 */
#include "tests/plugin/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

// A host's UI thread automating random parameters, the audio thread rendering with MIDI and an
// on-screen keyboard playing notes, all at once.
TEST(PluginStress, ParametersKeyboardAndAudioTogether)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    std::atomic<bool> running {true};

    std::thread ui([&] {
        // The fixed seed repeats the same sequence of indices and values on every run; only its
        // timing against the other threads varies.
        std::mt19937 random(1);
        std::uniform_int_distribution<int> index(0, 222);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        while (running)
        {
            const int i = index(random);
            if (i == 193 || (i >= 206 && i <= 208) || (i >= 217 && i <= 222))
                continue;
            // Parameter 156 receives a whole number, 0, 1 or 2, where the others get a fraction
            // between 0 and 1.
            plugin.setParameter(i, i == 156 ? (float)(random() % 3) : value(random));
        }
    });
    std::thread keyboard([&] {
        int note = 40;
        while (running)
        {
            plugin.playNote(note, 100, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            plugin.playNote(note, 0, 0);
            // Steps by 7 within the 40 notes from 40 to 79: 40, 47, 54, 61, 68, 75, then 42. As 7
            // and 40 share no factor, every note comes up before one repeats.
            note = 40 + (note + 7) % 40;
        }
    });

    bool finite = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (int block = 0; std::chrono::steady_clock::now() < end; ++block)
    {
        instance.host.queueMidi(0x90, (uint8_t)(48 + block % 24), 90, block % 64);
        // Releases the note begun 12 blocks earlier: block 0 starts note 48 and block 12 ends it.
        // About a dozen notes therefore overlap once the loop is under way. Offset 100 lies after
        // any note-on offset, which is at most 63.
        instance.host.queueMidi(0x80, (uint8_t)(48 + (block + 12) % 24), 0, 100);
        instance.host.queueMidi(0xB0, 1, (uint8_t)(block % 128), 10);
        instance.host.processBlock(128);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                finite = finite && std::isfinite(instance.host.getOutput(c)[i]);
    }
    // Both threads must be joined before the locals they capture by reference go away, and a
    // std::thread destroyed while joinable ends the process.
    running = false;
    ui.join();
    keyboard.join();
    EXPECT_TRUE(finite);
}

// A host that changes the rate without suspending: the rings the render reads are re-sized only
// while no render is inside, and every read stays inside them (the address sanitizer checks).
TEST(PluginStress, RateChangesWhileRendering)
{
    ScratchFolders folders;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    plugin.setParameter(130, 1.0f);
    plugin.setParameter(135, 1.0f);
    plugin.setParameter(132, 1.0f);
    plugin.setParameter(133, 0.6f);
    vst::AEffect* effect = instance.host.getEffect();
    std::atomic<bool> running {true};

    std::thread control([&] {
        const float rates[] = {96000.0f, 44100.0f, 192000.0f, 48000.0f};
        for (int i = 0; running; ++i)
        {
            // The rate travels in the dispatcher's last, floating-point argument. The call goes to
            // the effect directly from this thread, with no suspend or resume around it, about
            // every 20 ms.
            effect->dispatcher(effect, vst::effSetSampleRate, 0, 0, nullptr, rates[i % 4]);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });

    bool finite = true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int block = 0; std::chrono::steady_clock::now() < end; ++block)
    {
        instance.host.queueMidi(0x90, (uint8_t)(48 + block % 24), 90, 0);
        instance.host.queueMidi(0x80, (uint8_t)(48 + (block + 12) % 24), 0, 64);
        instance.host.processBlock(128);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                finite = finite && std::isfinite(instance.host.getOutput(c)[i]);
    }
    running = false;
    control.join();
    EXPECT_TRUE(finite);
}
