/*
 * Routes two host services through replaceable function pointers, falling back to the steady clock
 * and to the port's own window field.
 */
#include "platform/ptsdk/ExtensionLibrary.h"

#include "platform/ptsdk/Replaceable.h"

#include <chrono>

namespace ptsdk::extension
{
namespace
{

uint32_t steadyTicks()
{
    using Tick = std::chrono::duration<int64_t, std::ratio<1, 60>>;
    // 2.5 seconds give 150 ticks; the cast keeps the low 32 bits, so the count wraps to 0.
    return (uint32_t)std::chrono::duration_cast<Tick>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

NativeWindow windowOfPort(ViewPort* port)
{
    return port != nullptr ? port->window : 0;
}

Replaceable<TickCounter> tickCounter;
Replaceable<ViewPortWindow> viewPortWindow;

} // namespace

uint32_t tickCount()
{
    return tickCounter.get(&steadyTicks)();
}

NativeWindow nativeWindowOf(ViewPort* port)
{
    return viewPortWindow.get(&windowOfPort)(port);
}

void setTickCounter(TickCounter counter)
{
    tickCounter.set(counter);
}

void setViewPortWindow(ViewPortWindow function)
{
    viewPortWindow.set(function);
}

} // namespace ptsdk::extension
