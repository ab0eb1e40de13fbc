#include "platform/ptsdk/WindowSystem.h"

#include "platform/ptsdk/X11WindowSystem.h"

#include <atomic>

namespace ptsdk
{
namespace
{

std::atomic<IWindowSystem*> replacementSystem {nullptr};

} // namespace

IWindowSystem& windowSystem()
{
    static X11WindowSystem platformSystem;
    IWindowSystem* replacement = replacementSystem.load();
    return replacement != nullptr ? *replacement : platformSystem;
}

void setWindowSystem(IWindowSystem* replacement)
{
    replacementSystem.store(replacement);
}

} // namespace ptsdk
