#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CFrame;

// The JUCE component of a frame: shows the frame's image and hands the mouse to the frame with
// the drawing layer's button bits. Entering and leaving the window are moves to where the
// pointer crossed its edge, so the frame always knows where the pointer is.
class FrameComponent : public juce::Component
{
public:
    explicit FrameComponent(CFrame& frame);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    // The button and modifier bits of a JUCE mouse event.
    static long buttonsOf(const juce::MouseEvent& event);

    // Puts the areas asked to be repainted on the screen now, rather than at the display's next
    // refresh, which waits for JUCE's timers; nothing while the window's last picture is still
    // being taken by the display server.
    void paintPendingAreas();

private:
    CFrame& frame;
};
