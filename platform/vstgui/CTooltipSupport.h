#pragma once

#include "platform/vstgui/CBaseObject.h"

#include <memory>

class CFrame;
class FrameTooltipWindow;

// Shows, after the pointer rested for the delay, the tooltip text ('cvtt' attribute) of the
// view under the pointer, inside the frame's window.
class CTooltipSupport : public CBaseObject
{
public:
    CTooltipSupport(CFrame* frame, int delayMs = 1000);
    ~CTooltipSupport() override;

private:
    std::unique_ptr<FrameTooltipWindow> window;
};
