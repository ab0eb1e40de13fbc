/*
 * Runs the work function on one thread, woken by a semaphore or by the poll timeout.
 */
#include "plugin/PresetLoader.h"

PresetLoader::PresetLoader(std::function<void()> workFunction) : work(std::move(workFunction))
{
    thread = std::thread([this] { run(); });
}

PresetLoader::~PresetLoader()
{
    stop();
}

void PresetLoader::request()
{
    if (requested.exchange(1) == 0)
        wake.release();
}

bool PresetLoader::isBusy() const
{
    return requested.load() != 0 || running.load() != 0;
}

void PresetLoader::stop()
{
    if (!thread.joinable())
        return;
    stopping.store(true);
    wake.release();
    thread.join();
}

void PresetLoader::run()
{
    for (;;)
    {
        (void)wake.try_acquire_for(kPollInterval);
        if (stopping.load())
            return;
        running.store(1);
        // Cleared before work() so a request made meanwhile triggers another pass; running is
        // already 1, so isBusy() shows no gap.
        requested.store(0);
        work();
        running.store(0);
    }
}
