/*
 * Records what is drawn in a window through a DAMAGE object on its own connection, so its events
 * stay out of the queue that HostWindow::handleEvents empties. take collects the reports queued
 * since the last call, and damage stays 0 if recording could not start.
 */
#include "tools/editorhost/WindowDamage.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace editorhost
{

WindowDamage::WindowDamage(const HostWindow& window) : display(XOpenDisplay(nullptr))
{
    if (display == nullptr)
        return;
    int errorBase = 0;
    if (window.getId() == 0 || !XDamageQueryExtension(display, &eventBase, &errorBase))
        return;
    damage = XDamageCreate(display, window.getId(), XDamageReportRawRectangles);
    // Makes sure the server is recording before the constructor returns, so drawing that follows
    // on other connections is caught.
    XSync(display, False);
}

WindowDamage::~WindowDamage()
{
    if (display == nullptr)
        return;
    if (damage != 0)
        XDamageDestroy(display, damage);
    XCloseDisplay(display);
}

std::vector<juce::Rectangle<int>> WindowDamage::take()
{
    std::vector<juce::Rectangle<int>> drawn;
    if (damage == 0)
        return drawn;
    // The server answers in order: once it has answered this, it has sent every report of what
    // it drew before.
    XSync(display, False);
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        // Extension events are numbered from a base the server assigns.
        if (event.type != eventBase + XDamageNotify)
            continue;
        const auto& report = reinterpret_cast<const XDamageNotifyEvent&>(event);
        drawn.emplace_back(report.area.x, report.area.y, report.area.width, report.area.height);
    }
    return drawn;
}

long long WindowDamage::areaOf(const std::vector<juce::Rectangle<int>>& rectangles)
{
    long long area = 0;
    // Two 100 by 50 rectangles in the same place give 10000.
    for (const auto& r : rectangles)
        area += (long long)r.getWidth() * r.getHeight();
    return area;
}

} // namespace editorhost
