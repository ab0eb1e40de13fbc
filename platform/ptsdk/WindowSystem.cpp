/*
 * Picks between a replacement window system and the X11 one at each call.
 */
#include "platform/ptsdk/WindowSystem.h"

#include "platform/os/LastingObject.h"
#include "platform/ptsdk/Replaceable.h"
#include "platform/ptsdk/X11WindowSystem.h"

namespace ptsdk
{
namespace
{

Replaceable<IWindowSystem*> replacementSystem;

} // namespace

IWindowSystem& windowSystem()
{
    // Built on the first call even under a replacement; construction opens no display.
    static const os::LastingObject<X11WindowSystem> platformSystem(new X11WindowSystem());
    return *replacementSystem.get(&*platformSystem);
}

void setWindowSystem(IWindowSystem* replacement)
{
    replacementSystem.set(replacement);
}

} // namespace ptsdk
