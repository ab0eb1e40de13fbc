#include "plugin/PresetLoader.h"

PresetLoader::PresetLoader(std::function<void()> loadFunction) : load(std::move(loadFunction))
{
    thread = std::thread([this] { run(); });
}

PresetLoader::~PresetLoader()
{
    stop();
}

void PresetLoader::request()
{
    requested.store(1);
    requested.notify_one();
}

bool PresetLoader::isBusy() const
{
    return requested.load() != 0 || running.load() != 0;
}

bool PresetLoader::waitUntilIdle(std::chrono::milliseconds bound) const
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (isBusy())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

void PresetLoader::stop()
{
    if (!thread.joinable())
        return;
    stopping.store(true);
    requested.store(1);
    requested.notify_one();
    thread.join();
}

void PresetLoader::run()
{
    for (;;)
    {
        requested.wait(0);
        if (stopping.load())
            return;
        running.store(1);
        requested.store(0);
        load();
        running.store(0);
    }
}
