#pragma once

// The toolbar's side of the MIDI-learn controls: asked to close the open learn window when
// learning ends or a configuration dialog opens.
class LearnMenuSupportListener
{
public:
    virtual ~LearnMenuSupportListener() = default;
    virtual void closeLearnWindow() = 0;
};
