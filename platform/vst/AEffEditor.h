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

    // Lives while one of the host's calls into the editor runs: what the editor's windowing layer
    // keeps in place around them. None by default.
    class CallScope
    {
    public:
        virtual ~CallScope() = default;
    };
    virtual std::unique_ptr<CallScope> enterCall() { return nullptr; }

    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect = nullptr;
    void* systemWindow = nullptr;
};

} // namespace vst
