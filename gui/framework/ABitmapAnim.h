#pragma once

#include "gui/framework/AComponent.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class ABitmapAnimListener;

// A frame animation over consecutive picture ids (frame i is id first + i). A run plays at a
// frame rate measured by the millisecond clock, reports named frames and its end to the
// listeners, and stays on its last frame. While not playing, the frames are loaded into the
// bitmap cache one every sixth idle tick. The owner sets the bounds.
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
    // Restarts the progressive loading from frame 0.
    void setPreload(bool on);
    void setFrameName(int frame, const std::string& name);
    void addListener(ABitmapAnimListener* listener);
    void removeListener(ABitmapAnimListener* listener);

    int getCurrentFrame() const { return currentFrame; }
    bool isPlaying() const { return playing; }
    bool isPreloading() const { return preloadOn; }
    bool isShown() const { return shown; }

    void draw(CDrawContext* context, int ox, int oy) override;
    void drawRect(CDrawContext* context, int ox, int oy, const CRect& update) override;
    void setVisible(bool state) override;
    void idle() override;

private:
    int wrap(int frame) const;

    int firstId;
    int frameCount;
    int currentFrame = 0;
    int64_t startTime = -1;
    int startFrame = 0;
    int runLength = -1;
    int framesPerSecond = 24;
    bool playing = false;
    int step = 1;
    bool preloadOn = true;
    int preloadCountdown = 5;
    int preloadIndex = 0;
    std::set<ABitmapAnimListener*> listeners;
    std::map<int, std::string> frameNames;
    bool stepMode = false;
    bool shown = true;
};
