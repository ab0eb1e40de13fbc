#pragma once

#include <array>
#include <memory>

#include "engine/EngineGlobals.h"
#include "engine/OutputPort.h"
#include "engine/SignalBufferPool.h"

// A buffer pool and a few source ports that stand in for the modules feeding a module under
// test: each source holds a buffer from the pool, as an acquired module output does.
class ModuleTestPool
{
public:
    static constexpr int kMaxSources = 64;

    ModuleTestPool() : pool(std::make_unique<SignalBufferPool>()) {}

    ~ModuleTestPool()
    {
        // Every test leaves the engine rate at its default.
        setEngineRate(kDefaultSampleRate);
    }

    SignalBufferPool& get() { return *pool; }

    // A held source port whose 32 samples all carry value.
    OutputPort& source(float value, int rateKind = OutputPort::kControl, int offsetFlag = 0)
    {
        OutputPort& port = sources[used++];
        port.acquire(*pool);
        port.rateKind = rateKind;
        port.offsetFlag = offsetFlag;
        port.fill(value);
        return port;
    }

private:
    std::unique_ptr<SignalBufferPool> pool;
    std::array<OutputPort, kMaxSources> sources {};
    int used = 0;
};
