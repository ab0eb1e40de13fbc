#pragma once

#include <map>

#include "plugin/ControlGlide.h"

class ControlMap;
class ControlMapHandler;

// The glides of one control manager, by parameter index. No lock of its own: the manager's lock
// guards it. setTarget and tick neither insert nor allocate, so the audio thread may call them.
class ControlGlideMap
{
public:
    // A new glide {inactive, 0, 0} for param; an existing glide is kept.
    void add(int param);
    void remove(int param);
    void clear();

    // Moves param's glide toward target and activates it; a parameter without a glide stays put.
    void setTarget(int param, float target);

    // One step of every active glide, in ascending parameter order; each moved value goes to
    // the handler when one is given.
    void tick(ControlMapHandler* handler);

    // With a map: one fresh glide per bound parameter, nothing else.
    void rebuildFrom(const ControlMap* map);

    // Null when param has no glide.
    const ControlGlide* find(int param) const;

private:
    std::map<int, ControlGlide> glides;
};
