#pragma once

#include "soundmap/ViewportExt.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

// A thumbnail of a viewport's whole viewed component with a red rectangle over the part that
// the viewport shows; dragging the rectangle scrolls the viewport. The picture is retaken half
// a second after the navigator or the viewed component changes, and at once when JUCE reports
// that the viewed component was resized.
class ViewportNavigator : public Component, public ViewportListener, public ComponentListener, public Timer
{
public:
    static constexpr int kSnapshotDelayMs = 500;

    explicit ViewportNavigator(ViewportExt* viewport = nullptr);
    ~ViewportNavigator() override;

    void setViewport(ViewportExt* newViewport);
    ViewportExt* getViewport() const { return viewport; }

    void resized() override;
    void timerCallback() override;
    void paint(Graphics& g) override;
    void mouseMove(const MouseEvent& event) override;
    void mouseDown(const MouseEvent& event) override;
    void mouseDrag(const MouseEvent& event) override;
    void mouseUp(const MouseEvent& event) override;

    void componentMovedOrResized(Component& component, bool wasMoved, bool wasResized) override;
    void viewedComponentChanged(Viewport* viewport, Component* newComponent) override;
    void visibleAreaChanged(Viewport* viewport, int x, int y, int w, int h) override;

    // The visible area as fractions of the viewed component: x, y, width, height.
    Rectangle<float> getFractions() const { return {fx, fy, fw, fh}; }
    // The rectangle in the navigator's pixels.
    Rectangle<float> getViewRectangle() const;
    const Image& getSnapshot() const { return snapshot; }

private:
    // Stops listening to the viewport and its viewed component.
    void detach();
    bool isInsideFrame(Point<float> point) const;
    void takeSnapshot();
    void updateFractions();
    void updateCursor(const MouseEvent& event);

    ViewportExt* viewport = nullptr;
    Image snapshot;
    float fx = 0.0f, fy = 0.0f, fw = 0.0f, fh = 0.0f;
    float anchorX = -1.0f, anchorY = -1.0f;
};

} // namespace juce
