#pragma once

#include "gui/editor/KeybNoteListener.h"
#include "gui/editor/VanKeyboardLayout.h"
#include "gui/framework/AComponent.h"

#include <cstdint>
#include <vector>

class CBitmap;
class InstrumentInterface;
class VanthorGuiInterface;

// The five-octave on-screen keyboard. A click plays a note through the model with a velocity
// from how far down the key was hit; dragging across keys plays legato from key to key. Keys
// light for the notes the plug-in reports back (showNoteOn/showNoteOff), kept in the
// process-wide note-state map, so every keyboard of the process shows them. Each key's picture
// follows its own state and those of the two notes below it, so the shadows between keys
// follow what is pressed. The owner sets the bounds.
class VanKeyboard : public AComponent, public KeybNoteListener
{
public:
    static constexpr int kFirstNote = VanKeyboardLayout::kFirstNote;
    static constexpr int kLastNote = VanKeyboardLayout::kLastNote;

    struct KeyRecord
    {
        CBitmap* bitmap;
        int kind;
        int note;
        int x;
        int y;
        int width;
        int height;
    };

    // Registers with the looks (when given) as the listener of the plug-in's notes.
    VanKeyboard(InstrumentInterface* model, VanthorGuiInterface* looks);

    // The note under a point of the keyboard, limited to the keyboard's range, or -1 where no
    // key answers.
    static int noteAt(int px, int py);
    // 32 at the top of a key to 96 at its bottom, limited to 1..127 outside the keys.
    static int velocityAt(int py);
    // The frame of a key's strip for its kind and the states of its note and the two below.
    static int frameFor(int kind, int stateTwoBelow, int stateBelow, int state);

    const std::vector<KeyRecord>& getKeys() const { return keys; }
    // The frame each key would show now.
    int frameOfNote(int note) const;

    void draw(CDrawContext* context, int ox, int oy) override;
    void idle() override;
    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseDrag(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;
    bool onMouseHover(int px, int py, long buttons) override;
    bool onMouseExit(int px, int py, long buttons) override;

    void showNoteOn(int note, int velocity) override;
    void showNoteOff(int note) override;
    // Stores a note's state in the shared map; false when it had it already.
    bool setNoteState(int note, int state);

private:
    // The states of the notes from two below the first key to the last key.
    static constexpr int kStateFirst = kFirstNote - 2;
    static constexpr int kStateCount = kLastNote - kStateFirst + 1;

    InstrumentInterface* model;
    std::vector<KeyRecord> keys;
    int heldNote = 0;
    uint64_t shownGeneration = 0;
};
