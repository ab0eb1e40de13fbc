#pragma once

// Shows notes on the on-screen keyboard.
class KeybNoteListener
{
public:
    virtual ~KeybNoteListener() = default;

    virtual void showNoteOn(int note, int velocity) = 0;
    // Note -1 releases every key.
    virtual void showNoteOff(int note) = 0;
};
