#include "platform/ptsdk/ExtensionLibrary.h"

#include <atomic>
#include <chrono>

namespace ptsdk::extension
{
namespace
{

uint32_t steadyTicks()
{
    using Tick = std::chrono::duration<int64_t, std::ratio<1, 60>>;
    return (uint32_t)std::chrono::duration_cast<Tick>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

NativeWindow windowOfPort(ViewPort* port)
{
    return port != nullptr ? port->window : 0;
}

std::atomic<TickCounter> tickCounter {nullptr};
std::atomic<ViewPortWindow> viewPortWindow {nullptr};

} // namespace

uint32_t tickCount()
{
    const TickCounter counter = tickCounter.load();
    return counter != nullptr ? counter() : steadyTicks();
}

NativeWindow nativeWindowOf(ViewPort* port)
{
    const ViewPortWindow function = viewPortWindow.load();
    return function != nullptr ? function(port) : windowOfPort(port);
}

void setTickCounter(TickCounter counter)
{
    tickCounter.store(counter);
}

void setViewPortWindow(ViewPortWindow function)
{
    viewPortWindow.store(function);
}

} // namespace ptsdk::extension
