#include "gui/framework/ABitmapAnim.h"

#include "gui/framework/ABitmapAnimListener.h"
#include "gui/framework/BitmapCache.h"
#include "plugin/GuiUtilities.h"
#include "platform/vstgui/CBitmap.h"

#include <algorithm>
#include <vector>

namespace
{

// Idle ticks between two frames loaded in advance.
constexpr int kPreloadTicks = 5;

} // namespace

ABitmapAnim::ABitmapAnim(int firstId, int frameCount) : firstId(firstId), frameCount(std::max(frameCount, 1))
{
}

ABitmapAnim::~ABitmapAnim() = default;

int ABitmapAnim::wrap(int frame) const
{
    const int r = frame % frameCount;
    return r < 0 ? r + frameCount : r;
}

void ABitmapAnim::setFrame(int frame)
{
    currentFrame = startFrame = frame;
    invalidate();
}

void ABitmapAnim::play(int start, int count, int newStep)
{
    startFrame = currentFrame = start;
    runLength = count;
    step = newStep;
    startTime = -1;
    playing = true;
}

void ABitmapAnim::setPreload(bool on)
{
    preloadOn = on;
    preloadCountdown = kPreloadTicks;
    preloadIndex = 0;
}

void ABitmapAnim::setFrameName(int frame, const std::string& name)
{
    frameNames[frame] = name;
}

void ABitmapAnim::addListener(ABitmapAnimListener* listener)
{
    if (listener != nullptr)
        listeners.insert(listener);
}

void ABitmapAnim::removeListener(ABitmapAnimListener* listener)
{
    listeners.erase(listener);
}

void ABitmapAnim::draw(CDrawContext* context, int ox, int oy)
{
    drawRect(context, ox, oy, {ox, oy, ox + width, oy + height});
}

void ABitmapAnim::drawRect(CDrawContext* context, int ox, int oy, const CRect& update)
{
    if (!shown)
        return;
    BitmapCache::getBitmap(firstId + currentFrame)->draw(context, update, {update.left - ox, update.top - oy});
}

void ABitmapAnim::setVisible(bool state)
{
    shown = state;
    invalidate();
}

void ABitmapAnim::idle()
{
    if (playing)
    {
        preloadOn = false;
        const int64_t now = getTimeMs();
        if (startTime < 0)
            startTime = now;
        // The clock is wall time and may step back: a run never counts negative time.
        const int64_t elapsed = std::max<int64_t>(now - startTime, 0);
        int64_t e = elapsed * framesPerSecond / 1000;
        if (e > runLength)
        {
            playing = false;
            const std::vector<ABitmapAnimListener*> told(listeners.begin(), listeners.end());
            for (ABitmapAnimListener* listener : told)
                listener->animationFinished(this);
            e = runLength;
        }
        const int f = wrap((int)(e * step + startFrame));
        if (f == currentFrame)
            return;
        currentFrame = stepMode ? wrap(currentFrame + step) : f;
        const auto name = frameNames.find(currentFrame);
        if (name != frameNames.end())
        {
            const std::string reached = name->second;
            const std::vector<ABitmapAnimListener*> told(listeners.begin(), listeners.end());
            for (ABitmapAnimListener* listener : told)
                listener->frameReached(this, reached);
        }
        invalidate();
        return;
    }
    if (!preloadOn)
        return;
    if (--preloadCountdown >= 0)
        return;
    if (preloadIndex >= frameCount)
    {
        preloadOn = false;
        return;
    }
    BitmapCache::getBitmap(firstId + preloadIndex);
    ++preloadIndex;
    preloadCountdown = kPreloadTicks;
}
