#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CFrame.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AFrame;
class APanel;
class GuiInterface;
class InstrumentInterface;

// A frame with no window, holding one panel frame (AFrame) that spans it below a top band.
// The mouse goes in through the frame's own entries, with exact button bits, as the window
// would deliver it; pictures come out of the frame's image.
class HeadlessFrame
{
public:
    HeadlessFrame(int width, int height, int top = 0, InstrumentInterface* model = nullptr,
                  GuiInterface* looks = nullptr);
    ~HeadlessFrame();

    CFrame& frame() { return *cframe; }
    AFrame& aframe() { return *panelFrame; }
    // The panel frame takes ownership of the root.
    void setRoot(APanel* root);

    // Points in frame coordinates.
    void mouseDown(int x, int y, long buttons);
    void mouseMove(int x, int y, long buttons);
    void mouseUp(int x, int y, long buttons);
    void click(int x, int y, long buttons);

    // One editor tick: the panel frame's idle at the last mouse point, then the frame's idle
    // (dirty views redrawn).
    void idle();
    // The frame's pixels after one more tick.
    const juce::Image& render();
    CColor pixel(int x, int y);

private:
    juce::ScopedJuceInitialiser_GUI juce;
    CFrame* cframe;
    AFrame* panelFrame;
    CPoint lastMouse;
};

// The colour of one pixel of an image.
CColor pixelOf(const juce::Image& image, int x, int y);

// Writes the picture as name.png in the test output folder of the build tree and returns the
// file.
juce::File writeTestPicture(const juce::Image& image, const juce::String& name);

// Pictures with the same size whose pixels are all equal.
bool samePixels(const juce::Image& a, const juce::Image& b);
