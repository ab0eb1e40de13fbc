#pragma once

class VanthorV;

// What the plug-in core tells its editor. Every operation may be called on any thread (the
// audio thread included) and does nothing while the editor's window is closed or closing.
class VanthorEditorInterface
{
public:
    virtual ~VanthorEditorInterface() = default;

    // A parameter change for the controls bound to index; an index of 100000 or more is the
    // control-surface highlight of parameter index - 100000, the value its colour number.
    virtual void setParameter(int index, float value) = 0;
    // A change of an integer parameter (the matrix lines).
    virtual void setIntParameter(int index, int value) = 0;
    // Light and release keys of the on-screen keyboard; note -1 releases every key.
    virtual void noteOn(int note, int velocity) = 0;
    virtual void noteOff(int note) = 0;
    virtual void showMidiChannel(int channel) = 0;
    // The current bank, sub-bank or preset changed.
    virtual void refreshPresetDisplay() = 0;
    // The Sound MAP browser asked to be closed; called on the window's thread.
    virtual void closeSoundMap() = 0;
};

// Makes the editor of an instance, which registers itself as the instance's editor (the
// instance deletes it). Provided by the instrument editor.
VanthorEditorInterface* createVanthorEditor(VanthorV* plugin);
