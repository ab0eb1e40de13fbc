#pragma once

// The mouse button and modifier bits that views receive with every mouse event.
enum CButton : long
{
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kDoubleClick = 1 << 10,
};

// What a view answers to a mouse down, move or up. A handled mouse down captures the mouse for
// that view: the moves and the up that follow go to it, unless it asks not to get them.
enum CMouseEventResult
{
    kMouseEventNotImplemented = 0,
    kMouseEventHandled,
    kMouseEventNotHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
};
