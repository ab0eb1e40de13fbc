#pragma once

class CFrame;

// What a frame knows of the editor that owns it.
class VSTGUIEditorInterface
{
public:
    virtual ~VSTGUIEditorInterface() = default;

    CFrame* getFrame() const { return frame; }

    // The frame took a new size.
    virtual void frameResized(int /*width*/, int /*height*/) {}

protected:
    CFrame* frame = nullptr;
};
