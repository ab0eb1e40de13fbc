#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

// A thread of the plug-in instance that loads presets asked for from the audio thread (MIDI
// program change and bank select), so that the audio thread never touches files: asking only
// stores a flag and wakes the thread. Requests made while a load runs fold into one more load.
class PresetLoader
{
public:
    explicit PresetLoader(std::function<void()> load);
    ~PresetLoader();

    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    // Never blocks: safe on the audio thread.
    void request();

    // True while a load is asked for or running.
    bool isBusy() const;

    // Waits until no load is asked for or running, at most for bound; true when idle. Blocks:
    // only for a caller that may wait, never on a thread that must keep real time.
    bool waitUntilIdle(std::chrono::milliseconds bound) const;

    // Ends the thread after the load in progress; no load runs afterwards.
    void stop();

private:
    void run();

    std::function<void()> load;
    std::atomic<int> requested {0};
    std::atomic<int> running {0};
    std::atomic<bool> stopping {false};
    std::thread thread;
};
