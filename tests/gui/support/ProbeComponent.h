/*
 * Offers test doubles for the widget tree: a leaf that logs its events and a panel with a flat
 * background. Their state is public, so a test sets the answers and hooks before sending events
 * and reads the lists and counters afterwards. Nothing resets the records; a test that needs a
 * fresh start clears them itself.
 */
#pragma once

#include "gui/framework/AComponent.h"
#include "gui/framework/APanel.h"
#include "platform/vstgui/CColor.h"

#include <functional>
#include <vector>

// A widget that paints itself in one colour and records every event that reaches it.
class ProbeComponent : public AComponent
{
public:
    struct Event
    {
        // The point is stored just as the handler received it, with no conversion.
        int x;
        int y;
        long buttons;
    };

    ProbeComponent(int left, int top, int w, int h, const CColor& colour = kWhiteCColor);
    ~ProbeComponent() override;

    void draw(CDrawContext* context, int ox, int oy) override;
    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;
    bool onMouseDrag(int px, int py, long buttons) override;
    bool onMouseHover(int px, int py, long buttons) override;
    bool onMouseExit(int px, int py, long buttons) override;
    void takeFocus() override;
    void loseFocus() override;
    void idle() override;

    CColor colour;
    // With false, onMouseDown still records the press but reports it as not handled; acceptsHover
    // does the same for hovering.
    bool acceptsDown = true;
    bool acceptsHover = true;
    std::vector<Event> downs;
    std::vector<Event> ups;
    std::vector<Event> drags;
    std::vector<Event> hovers;
    int exits = 0;
    int focusGained = 0;
    int focusLost = 0;
    int idles = 0;
    int draws = 0;
    std::function<void()> onIdle;
    // Lets a test notice the deletion of a probe that a panel owns, when the probe itself can no
    // longer be asked.
    std::function<void()> onDestroy;
};

// A panel with a plain background colour that deletes its children.
class SolidPanel : public APanel
{
public:
    SolidPanel(const CColor& colour, int w, int h, InstrumentInterface* model = nullptr, GuiInterface* looks = nullptr);
    ~SolidPanel() override;

    void drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha) override;

    CColor colour;
    int backgroundDraws = 0;
};
