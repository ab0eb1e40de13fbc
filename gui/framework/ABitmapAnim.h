#pragma once

#include "gui/framework/AComponent.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class ABitmapAnimListener;

// A frame animation over consecutive picture ids (frame i is id first + i). A run plays at a
// frame rate measured by the millisecond clock, reports named frames and its end to the
// listeners, and stays on its last frame. The owner sets the bounds.
//
// Frames are large, so an animation holds decoded only the few it is about to show: while no
// run plays it decodes, one every sixth idle tick, the first frames of the run its owner expects
// (preload); a run decodes the frames just ahead of it on the ticks its frame does not change and
// lets the cache release the frames it has passed. release lets go of every frame it holds.
class ABitmapAnim : public AComponent
{
public:
    ABitmapAnim(int firstId, int frameCount);
    ~ABitmapAnim() override;

    void setFrame(int frame);
    // Frames start, start + step, ..., start + count x step, one frame period each.
    void play(int start, int count, int step);
    void setFps(int fps) { framesPerSecond = fps; }
    void setStepMode(bool on) { stepMode = on; }
    // Decodes, in small steps at idle, the first count frames of a run from start by step, in
    // the order the run shows them; replaces a preload under way.
    void preload(int start, int step, int count);
    // Stops the preload and lets the cache release every frame this animation decoded; whether
    // there was any.
    bool release();
    void setFrameName(int frame, const std::string& name);
    void addListener(ABitmapAnimListener* listener);
    void removeListener(ABitmapAnimListener* listener);

    int getCurrentFrame() const { return currentFrame; }
    bool isPlaying() const { return playing; }
    bool isPreloading() const { return preloadOn; }
    // Whether this animation has the frame decoded in the cache.
    bool isFrameLoaded(int frame) const;
    bool isShown() const { return shown; }

    // The part of the shown frame that lies under rect, read from source (the frame pixel at
    // rect's top-left corner) with the given alpha; nothing while hidden.
    void drawFramePart(CDrawContext* context, const CRect& rect, const CPoint& source, int alpha);

    void draw(CDrawContext* context, int ox, int oy) override;
    void drawRect(CDrawContext* context, int ox, int oy, const CRect& update) override;
    void setVisible(bool state) override;
    void idle() override;

private:
    int wrap(int frame) const;
    void load(int frame);
    void unload(int frame);
    // The frames a run shows after the current one, up to kAhead of them.
    std::vector<int> framesAhead() const;
    void preloadStep();

    int firstId;
    int frameCount;
    int currentFrame = 0;
    int64_t startTime = -1;
    int startFrame = 0;
    int runLength = -1;
    // Frame periods of the current run shown so far.
    int runPosition = 0;
    int framesPerSecond = 24;
    bool playing = false;
    int step = 1;
    bool preloadOn = false;
    int preloadCountdown = 5;
    int preloadIndex = 0;
    int preloadStart = 0;
    int preloadStepSize = 1;
    int preloadCount = 0;
    // The frames this animation asked the cache to decode and has not released.
    std::vector<bool> loaded;
    std::set<ABitmapAnimListener*> listeners;
    std::map<int, std::string> frameNames;
    bool stepMode = false;
    bool shown = true;
};
