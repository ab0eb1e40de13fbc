#pragma once

#include "platform/vst/VstAbi.h"

#include <vector>

struct _XDisplay;

// A plug-in whose editor is one plain X11 window on a display connection of its own, inside the
// host's window, filled with one colour. It records the mouse events that reach that window, and
// answers a parameter change as an editor knob would: parameter 0 asks the host for a new window
// size, any other parameter makes a begin / automate / end gesture.
class FakeEditorPlugin
{
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    // Where the editor's window lies inside the host window, and its colour (0xRRGGBB).
    static constexpr int kChildX = 20;
    static constexpr int kChildY = 30;
    static constexpr int kChildWidth = 200;
    static constexpr int kChildHeight = 150;
    static constexpr unsigned long kChildColour = 0x3366cc;

    struct MouseEvent
    {
        int type = 0; // the X event type: ButtonPress, ButtonRelease or MotionNotify
        int x = 0;
        int y = 0;
        unsigned int button = 0;
        unsigned int state = 0;
    };

    static vst::AEffect* entry(vst::HostCallback host);
    static FakeEditorPlugin& of(vst::AEffect* effect) { return *static_cast<FakeEditorPlugin*>(effect->object); }

    // The size parameter 0 asks for at a value: 200 + 400 v by 150 + 300 v.
    static int widthFor(float value);
    static int heightFor(float value);

    // The mouse events the editor has read so far, at its idle passes.
    const std::vector<MouseEvent>& getEvents() const { return events; }
    void clearEvents() { events.clear(); }
    int countButtonEvents() const;

    // Closing the editor leaves its window behind, as a leaking editor would.
    void leakWindows() { leaking = true; }

private:
    FakeEditorPlugin() = default;
    ~FakeEditorPlugin();

    static intptr_t dispatcher(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt);
    static void setParameter(vst::AEffect* effect, int32_t index, float value);
    static float getParameter(vst::AEffect* effect, int32_t index);

    bool openEditor(unsigned long parent);
    void closeEditor();
    void readEvents();

    vst::AEffect effect {};
    vst::HostCallback host = nullptr;
    vst::ERect rect {0, 0, kHeight, kWidth};
    _XDisplay* display = nullptr;
    unsigned long window = 0;
    bool leaking = false;
    std::vector<MouseEvent> events;
};
