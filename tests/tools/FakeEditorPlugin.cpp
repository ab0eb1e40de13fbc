/*
 * Implements the fake plug-in behind the C-style callbacks of its effect structure. entry()
 * creates the object and stores it in the effect, and the static callbacks get it back from there.
 * The host then opens, idles and closes the editor through the dispatcher, and mouse events enter
 * the record only during idle. The display connection is made at the first opening and kept across
 * later ones until the plug-in is deleted.
 */
#include "tests/tools/FakeEditorPlugin.h"

#include <X11/Xlib.h>

#include <cmath>

vst::AEffect* FakeEditorPlugin::entry(vst::HostCallback host)
{
    // Owned by the effect from here on: it lives until the host sends effClose.
    auto* plugin = new FakeEditorPlugin;
    plugin->host = host;
    vst::AEffect& effect = plugin->effect;
    effect.magic = vst::kEffectMagic;
    effect.dispatcher = &FakeEditorPlugin::dispatcher;
    effect.setParameter = &FakeEditorPlugin::setParameter;
    effect.getParameter = &FakeEditorPlugin::getParameter;
    effect.numParams = 4;
    effect.numOutputs = 2;
    effect.flags = vst::effFlagsHasEditor;
    effect.ioRatio = 1.0f;
    effect.object = plugin;
    return &effect;
}

// Closing the connection also makes the X server destroy the windows left on it, leaked ones
// included.
FakeEditorPlugin::~FakeEditorPlugin()
{
    if (display != nullptr)
        XCloseDisplay(display);
}

int FakeEditorPlugin::widthFor(float value)
{
    return 200 + (int)std::lround(400.0f * value);
}

int FakeEditorPlugin::heightFor(float value)
{
    return 150 + (int)std::lround(300.0f * value);
}

int FakeEditorPlugin::countButtonEvents() const
{
    int count = 0;
    for (const auto& event : events)
        count += event.type == ButtonPress || event.type == ButtonRelease ? 1 : 0;
    return count;
}

intptr_t FakeEditorPlugin::dispatcher(vst::AEffect* effect, int32_t opcode, int32_t, intptr_t, void* ptr, float)
{
    FakeEditorPlugin& self = of(effect);
    switch (opcode)
    {
    // Nothing may touch self or effect after this, since the effect is a member of the deleted
    // object.
    case vst::effClose: delete &self; return 1;
    // Hands out the address of the member, so the host reads the size as parameter 0 last set it.
    case vst::effEditGetRect: *static_cast<vst::ERect**>(ptr) = &self.rect; return 1;
    // For this opcode the pointer argument carries the parent's window id, not an address.
    case vst::effEditOpen: return self.openEditor(reinterpret_cast<unsigned long>(ptr)) ? 1 : 0;
    case vst::effEditClose: self.closeEditor(); return 1;
    case vst::effEditIdle: self.readEvents(); return 1;
    default: return 0;
    }
}

void FakeEditorPlugin::setParameter(vst::AEffect* effect, int32_t index, float value)
{
    FakeEditorPlugin& self = of(effect);
    if (index == 0)
    {
        // Changed before the host is called, so that a host asking for the rectangle during the
        // request already gets the new one.
        self.rect.right = (int16_t)widthFor(value);
        self.rect.bottom = (int16_t)heightFor(value);
        self.host(effect, vst::audioMasterSizeWindow, self.rect.right, self.rect.bottom, nullptr, 0.0f);
        return;
    }
    self.host(effect, vst::audioMasterBeginEdit, index, 0, nullptr, 0.0f);
    // Only this middle call carries the value; the other two just mark the gesture's ends.
    self.host(effect, vst::audioMasterAutomate, index, 0, nullptr, value);
    self.host(effect, vst::audioMasterEndEdit, index, 0, nullptr, 0.0f);
}

float FakeEditorPlugin::getParameter(vst::AEffect*, int32_t)
{
    return 0.0f;
}

bool FakeEditorPlugin::openEditor(unsigned long parent)
{
    if (display == nullptr)
        display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    window = XCreateSimpleWindow(display, parent, kChildX, kChildY, kChildWidth, kChildHeight, 0, 0, kChildColour);
    XSelectInput(display, window, ButtonPressMask | ButtonReleaseMask | PointerMotionMask);
    XMapWindow(display, window);
    // Waits until the server has handled the requests, so the host, on another connection, can see
    // the window as soon as this returns.
    XSync(display, False);
    return true;
}

void FakeEditorPlugin::closeEditor()
{
    if (!leaking && window != 0)
        XDestroyWindow(display, window);
    // Forgotten even when leaked, so a second close cannot destroy a window twice.
    window = 0;
    if (display != nullptr)
        XSync(display, False);
}

void FakeEditorPlugin::readEvents()
{
    if (display == nullptr)
        return;
    // XNextEvent blocks on an empty queue, so it is called only while events are pending.
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ButtonPress || event.type == ButtonRelease)
            events.push_back({event.type, event.xbutton.x, event.xbutton.y, event.xbutton.button, event.xbutton.state});
        else if (event.type == MotionNotify)
            events.push_back({event.type, event.xmotion.x, event.xmotion.y, 0, event.xmotion.state});
    }
}
