#pragma once

// One note for the control hub: note 1..127, or -1 for all notes off.
struct NoteEvent
{
    int note;
    int isOn;
    int velocity;
    int channel;
};
