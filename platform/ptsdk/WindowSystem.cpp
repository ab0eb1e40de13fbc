#include "platform/ptsdk/WindowSystem.h"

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
    static X11WindowSystem platformSystem;
    return *replacementSystem.get(&platformSystem);
}

void setWindowSystem(IWindowSystem* replacement)
{
    replacementSystem.set(replacement);
}

} // namespace ptsdk
