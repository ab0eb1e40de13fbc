/*
 * Draws the arrows of a running morph gesture. attach must come first, as it ties the overlay to
 * its owner and to the source points; show then starts a gesture, and moveTo moves the end that
 * the arrows share.
 */
#include "soundmap/CMorpherArrowsComponent.h"

namespace
{

constexpr float kHeadWidth = 8.0f;
constexpr float kHeadLength = 10.0f;
constexpr float kLineStart = 0.49f;
const juce::Colour kSourceArrow(255, 0, 0);
const juce::Colour kGestureArrow(0, 128, 0);

} // namespace

void CMorpherArrowsComponent::attach(juce::Component* newOwner, const SourcePoints* newPoints)
{
    owner = newOwner;
    points = newPoints;
    setInterceptsMouseClicks(false, false);
    setVisible(false);
    // Added without being made visible; show does that.
    if (owner != nullptr)
        owner->addChildComponent(this);
}

void CMorpherArrowsComponent::show(juce::Point<float> point, int mask)
{
    sourceMask = mask;
    // Taken at every press, so the overlay follows an owner resized since the last gesture.
    if (owner != nullptr)
        setBounds(0, 0, owner->getWidth(), owner->getHeight());
    setVisible(true);
    pressPoint = currentPoint = point;
    repaint();
}

void CMorpherArrowsComponent::moveTo(juce::Point<float> point)
{
    currentPoint = point;
    repaint();
}

void CMorpherArrowsComponent::paint(juce::Graphics& g)
{
    if (points != nullptr)
    {
        g.setColour(kSourceArrow);
        for (int k = 0; k < kSourceCount; ++k)
            if ((sourceMask & (1 << k)) != 0)
                drawMorphArrow(g, (*points)[(std::size_t)k], currentPoint, 1.0f);
    }
    g.setColour(kGestureArrow);
    drawMorphArrow(g, pressPoint, currentPoint, 1.0f);
}

void CMorpherArrowsComponent::drawMorphArrow(juce::Graphics& g, juce::Point<float> from, juce::Point<float> to,
                                             float thickness)
{
    const juce::Point<float> middle = (from + to) * 0.5f;
    g.drawArrow(juce::Line<float>(from, middle), thickness, kHeadWidth, kHeadLength);
    // Starts just before the middle so that no gap opens behind the head: from 0 to 100 the tip is
    // at 50 and the line runs from 49.
    g.drawLine(juce::Line<float>(from + (to - from) * kLineStart, to), thickness);
}
