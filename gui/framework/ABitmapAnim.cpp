#include "gui/framework/ABitmapAnim.h"

#include "gui/framework/ABitmapAnimListener.h"
#include "gui/framework/BitmapCache.h"
#include "plugin/GuiUtilities.h"
#include "platform/vstgui/CBitmap.h"

#include <algorithm>
#include <vector>

namespace
{

// Idle ticks between two frames loaded in advance while no run plays.
constexpr int kPreloadTicks = 5;
// Frames a run keeps decoded ahead of the one it shows: a frame shows for several idle ticks, and
// the first of them without a new frame decodes the next. Each is a megabyte or two.
constexpr int kAhead = 1;

} // namespace

ABitmapAnim::ABitmapAnim(int firstId, int frameCount)
    : firstId(firstId), frameCount(std::max(frameCount, 1)), loaded((size_t)this->frameCount, false)
{
}

ABitmapAnim::~ABitmapAnim()
{
    release();
}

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
    runPosition = 0;
    step = newStep;
    startTime = -1;
    playing = true;
}

void ABitmapAnim::preload(int start, int newStep, int count)
{
    preloadOn = count > 0;
    preloadStart = start;
    preloadStepSize = newStep;
    preloadCount = count;
    preloadIndex = 0;
    preloadCountdown = kPreloadTicks;
}

bool ABitmapAnim::release()
{
    preloadOn = false;
    bool any = false;
    for (int frame = 0; frame < frameCount; ++frame)
        if (loaded[(size_t)frame])
        {
            unload(frame);
            any = true;
        }
    return any;
}

bool ABitmapAnim::isFrameLoaded(int frame) const
{
    return frame >= 0 && frame < frameCount && loaded[(size_t)frame];
}

void ABitmapAnim::load(int frame)
{
    // The cache decodes a picture at the latest when its pixels are first asked for.
    BitmapCache::getBitmap(firstId + frame)->getImage();
    loaded[(size_t)frame] = true;
}

void ABitmapAnim::unload(int frame)
{
    BitmapCache::release(firstId + frame);
    loaded[(size_t)frame] = false;
}

std::vector<int> ABitmapAnim::framesAhead() const
{
    std::vector<int> ahead;
    if (!playing)
        return ahead;
    for (int k = 1; k <= kAhead && runPosition + k <= runLength; ++k)
        ahead.push_back(wrap(startFrame + (runPosition + k) * step));
    return ahead;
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
    loaded[(size_t)currentFrame] = true;
}

void ABitmapAnim::drawFramePart(CDrawContext* context, const CRect& rect, const CPoint& source, int alpha)
{
    if (!shown)
        return;
    CRect part = rect;
    part.bound({rect.left - source.h, rect.top - source.v, rect.left - source.h + width, rect.top - source.v + height});
    if (part.isEmpty())
        return;
    BitmapCache::getBitmap(firstId + currentFrame)
        ->drawAlphaBlend(context, part, {source.h + part.left - rect.left, source.v + part.top - rect.top},
                         static_cast<unsigned char>(alpha));
    loaded[(size_t)currentFrame] = true;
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
        {
            // A tick that shows no new frame decodes the next one the run needs.
            for (int next : framesAhead())
                if (!loaded[(size_t)next])
                {
                    load(next);
                    break;
                }
            return;
        }
        currentFrame = stepMode ? wrap(currentFrame + step) : f;
        runPosition = stepMode ? runPosition + 1 : (int)e;
        // The frames the run has passed are not shown again.
        const std::vector<int> ahead = framesAhead();
        for (int frame = 0; frame < frameCount; ++frame)
            if (loaded[(size_t)frame] && frame != currentFrame && std::find(ahead.begin(), ahead.end(), frame) == ahead.end())
                unload(frame);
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
    if (preloadOn)
        preloadStep();
}

void ABitmapAnim::preloadStep()
{
    if (--preloadCountdown >= 0)
        return;
    // Frames already decoded are passed over in the same tick.
    for (; preloadIndex < preloadCount; ++preloadIndex)
    {
        const int frame = wrap(preloadStart + preloadIndex * preloadStepSize);
        if (!loaded[(size_t)frame])
        {
            load(frame);
            ++preloadIndex;
            preloadCountdown = kPreloadTicks;
            return;
        }
    }
    preloadOn = false;
}
