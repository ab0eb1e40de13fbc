#pragma once

#include "platform/vst/VstAbi.h"

#include <memory>

namespace vst
{

class AudioEffect;

// The editor side of a plug-in: the host asks for its rectangle, opens it into a parent window,
// idles it and closes it. Owned by the plug-in's base class, which deletes it.
class AEffEditor
{
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;

    virtual bool getRect(ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* parentWindow)
    {
        systemWindow = parentWindow;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual void idle() {}
    virtual bool isOpen() const { return systemWindow != nullptr; }
    virtual bool onKeyDown(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool onKeyUp(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool onWheel(float /*distance*/) { return false; }
    virtual bool setKnobMode(int /*mode*/) { return false; }

    // Lives while one of the host's calls into an editor runs. The code of an editor's windows
    // runs inside these calls, and calls the host from there (a resize, an edit gesture); the host
    // may end what that code still holds inside its answer, or have another of its threads do it
    // while this one waits: close the editor, delete the plug-in. What it ends so is finished once
    // the last of these calls in progress, on any thread, has ended, so the code below goes on with
    // its window, editor and plug-in all still there.
    class CallScope
    {
    public:
        CallScope();
        virtual ~CallScope();

        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;
    };
    // None by default.
    virtual std::unique_ptr<CallScope> enterCall() { return nullptr; }

    // What the host ended inside a call (the parts of a closed window, a deleted plug-in); its
    // destructor finishes it.
    class Leftover
    {
    public:
        virtual ~Leftover() = default;
    };
    // Destroys the leftover now when no host call into an editor is in progress, else once the last
    // one ends, after the call's own scope (its error trap) has gone; leftovers go in the order
    // they came. One that a teardown leaves (its window's code may call the host) goes after it.
    static void finishAfterCalls(std::unique_ptr<Leftover> leftover);

    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect = nullptr;
    void* systemWindow = nullptr;
};

} // namespace vst
