// Connects a JUCE component to the frame: paint shows the image the frame renders, and mouse
// events are turned into points and button bits for the frame's handlers. Dragging, moving,
// entering and leaving all arrive at the frame as onMouseMoved.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "platform/vstgui/FrameComponent.h"

#include "platform/vstgui/CFrame.h"

namespace
{

// JUCE reports one wheel notch as this many units.
constexpr float kUnitsPerNotch = 50.0f / 256.0f;

CPoint pointOf(const juce::MouseEvent& event)
{
    return {event.x, event.y};
}

} // namespace

FrameComponent::FrameComponent(CFrame& frame) : frame(frame)
{
    // JUCE then skips painting what lies behind, which relies on the frame's image covering the
    // whole component.
    setOpaque(true);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void FrameComponent::paint(juce::Graphics& g)
{
    g.drawImageAt(frame.render(), 0, 0);
}

void FrameComponent::paintPendingAreas()
{
    juce::ComponentPeer* peer = getPeer();
    if (peer == nullptr)
        return;
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
    {
        const auto window = (::Window)(juce::pointer_sized_uint)peer->getNativeHandle();
        // Takes in the display server's answers that have already arrived, which may bring the
        // count below to zero. If pictures are still outstanding, the areas stay queued in the
        // peer.
        windowSystem->processPendingPaintsForWindow(window);
        if (windowSystem->getNumPaintsPendingForWindow(window) > 0)
            return;
    }
    peer->performAnyPendingRepaintsNow();
}

long FrameComponent::buttonsOf(const juce::MouseEvent& event)
{
    const juce::ModifierKeys mods = event.mods;
    long buttons = 0;
    if (mods.isLeftButtonDown())
        buttons |= kLButton;
    if (mods.isMiddleButtonDown())
        buttons |= kMButton;
    if (mods.isRightButtonDown())
        buttons |= kRButton;
    if (mods.isShiftDown())
        buttons |= kShift;
    if (mods.isCtrlDown())
        buttons |= kControl;
    if (mods.isAltDown())
        buttons |= kAlt;
    return buttons;
}

void FrameComponent::mouseDown(const juce::MouseEvent& event)
{
    CPoint where = pointOf(event);
    // A third quick click counts as a double click too, since the test is for more than one.
    const long buttons = buttonsOf(event) | (event.getNumberOfClicks() > 1 ? (long)kDoubleClick : 0L);
    frame.onMouseDown(where, buttons);
}

void FrameComponent::mouseUp(const juce::MouseEvent& event)
{
    CPoint where = pointOf(event);
    // In a mouse up, JUCE's modifiers still include the button being released, so the frame can
    // tell which one it was.
    frame.onMouseUp(where, buttonsOf(event));
}

void FrameComponent::mouseDrag(const juce::MouseEvent& event)
{
    CPoint where = pointOf(event);
    frame.onMouseMoved(where, buttonsOf(event));
}

void FrameComponent::mouseMove(const juce::MouseEvent& event)
{
    CPoint where = pointOf(event);
    frame.onMouseMoved(where, buttonsOf(event));
}

void FrameComponent::mouseEnter(const juce::MouseEvent& event)
{
    mouseMove(event);
}

void FrameComponent::mouseExit(const juce::MouseEvent& event)
{
    mouseMove(event);
}

void FrameComponent::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // Turns JUCE's units into notches: a deltaY of 0.390625 divided by 0.1953125 gives 2.
    frame.onWheel(pointOf(event), wheel.deltaY / kUnitsPerNotch, buttonsOf(event));
}
