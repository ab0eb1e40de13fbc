/*
 * Holds glides by parameter index; setTarget activates one, and tick advances it and reports its
 * value.
 */
#include "plugin/ControlGlideMap.h"

#include "plugin/ControlMap.h"
#include "plugin/ControlMapHandler.h"

void ControlGlideMap::add(int param)
{
    glides.try_emplace(param);
}

void ControlGlideMap::remove(int param)
{
    glides.erase(param);
}

void ControlGlideMap::clear()
{
    glides.clear();
}

void ControlGlideMap::setTarget(int param, float target)
{
    // A lookup that misses must not insert here.
    const auto it = glides.find(param);
    if (it == glides.end())
    {
        return;
    }
    it->second.target = target;
    it->second.active = true;
}

void ControlGlideMap::tick(ControlMapHandler* handler)
{
    for (auto& [param, glide] : glides)
    {
        if (!glide.active)
        {
            continue;
        }
        glide.step();
        if (handler != nullptr)
        {
            // Also called after the step that ends the glide, so the handler receives the exact
            // target.
            handler->applyControlValue(param, glide.current);
        }
    }
}

void ControlGlideMap::rebuildFrom(const ControlMap* map)
{
    if (map == nullptr)
    {
        // The old glides stay; a caller dropping its map clears them itself.
        return;
    }
    glides.clear();
    map->forEachParam([this](int param) { glides.try_emplace(param); });
}

const ControlGlide* ControlGlideMap::find(int param) const
{
    const auto it = glides.find(param);
    return it == glides.end() ? nullptr : &it->second;
}
