#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <semaphore>
#include <thread>

// A thread of the plug-in instance for the preset work the audio thread must not do: reading the
// library ahead into the snapshot that MIDI program changes and bank selects choose from, and
// telling the host and the editor about a preset the audio thread has put in place. Asking only
// stores a flag and wakes the thread; the thread also looks on its own every kPollInterval, so
// that a change of the library made by another process reaches the instance soon.
class PresetLoader
{
public:
    static constexpr std::chrono::milliseconds kPollInterval {250};

    explicit PresetLoader(std::function<void()> work);
    ~PresetLoader();

    PresetLoader(const PresetLoader&) = delete;
    PresetLoader& operator=(const PresetLoader&) = delete;

    // Never blocks: safe on the audio thread.
    void request();

    // True while work is asked for or running.
    bool isBusy() const;

    // Ends the thread after the work in progress; no work runs afterwards.
    void stop();

private:
    void run();

    std::function<void()> work;
    std::atomic<int> requested {0};
    std::atomic<int> running {0};
    std::atomic<bool> stopping {false};
    std::counting_semaphore<> wake {0};
    std::thread thread;
};
