#include "platform/vstgui/CTooltipSupport.h"

#include "platform/vstgui/CFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A tooltip window inside the frame's component that asks the frame for the text of the view
// under the pointer.
class FrameTooltipWindow : public juce::TooltipWindow
{
public:
    FrameTooltipWindow(CFrame& frame, int delayMs) : juce::TooltipWindow(frame.getComponent(), delayMs), frame(frame)
    {
    }

    juce::String getTipFor(juce::Component& component) override
    {
        if (&component != frame.getComponent())
            return {};
        CPoint mouse;
        frame.getCurrentMouseLocation(mouse);
        return frame.getTooltipAt(mouse);
    }

private:
    CFrame& frame;
};

CTooltipSupport::CTooltipSupport(CFrame* frame, int delayMs)
{
    if (frame != nullptr)
        window = std::make_unique<FrameTooltipWindow>(*frame, delayMs);
}

CTooltipSupport::~CTooltipSupport() = default;
