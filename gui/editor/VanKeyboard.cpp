#include "gui/editor/VanKeyboard.h"

#include "gui/editor/NoteStateMap.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/framework/BitmapCache.h"
#include "gui/framework/InstrumentInterface.h"
#include "platform/vstgui/CBitmap.h"

#include <algorithm>

namespace
{

constexpr int kOctaves = 5;
constexpr int kWhiteZoneTop = 85;
constexpr int kWhiteKeyPitch = 24;
// Black keys answer in 24-pixel bands that start 12 pixels into the octave.
constexpr int kBlackBandStart = 12;
constexpr int kWhiteSteps[7] = {0, 2, 4, 5, 7, 9, 11};
// -1 for the bands between E and F and after B, where there is no black key.
constexpr int kBlackSteps[7] = {1, 3, -1, 6, 8, 10, -1};
// Frame by 8 kind + 4 s(n - 2) + 2 s(n - 1) + s(n).
constexpr int kFrameTable[24] = {
    0, 1, 0, 1, 0, 1, 0, 1, //
    0, 1, 0, 2, 0, 1, 0, 2, //
    0, 2, 1, 3, 0, 4, 0, 5,
};
constexpr int kMinVelocity = 1;
constexpr int kMaxVelocity = 127;

} // namespace

VanKeyboard::VanKeyboard(InstrumentInterface* model, VanthorGuiInterface* looks) : model(model)
{
    keys.reserve((size_t)(kLastNote - kFirstNote + 1));
    for (int o = 0; o < kOctaves; ++o)
        for (int k = 0; k < 12; ++k)
        {
            const auto& key = VanKeyboardLayout::kOctave[k];
            keys.push_back({BitmapCache::getTransparentBitmap(key.bitmapId), key.kind, kFirstNote + 12 * o + k,
                            VanKeyboardLayout::kOctaveWidth * o + key.x, 0, key.width, key.height});
        }
    const auto& top = VanKeyboardLayout::kTopC;
    keys.push_back({BitmapCache::getTransparentBitmap(top.bitmapId), top.kind, kLastNote, top.x, 0, top.width, top.height});
    if (looks != nullptr)
        looks->setKeyboardListener(this);
}

int VanKeyboard::noteAt(int px, int py)
{
    const int octave = px / VanKeyboardLayout::kOctaveWidth;
    const int m = px % VanKeyboardLayout::kOctaveWidth;
    int step = -1;
    if (py >= kWhiteZoneTop)
    {
        const int w = m / kWhiteKeyPitch;
        if (w >= 0 && w < 7)
            step = kWhiteSteps[w];
    }
    else
    {
        // Truncating division: the first 12 pixels of an octave answer C#.
        const int b = (m - kBlackBandStart) / kWhiteKeyPitch;
        if (b >= 0 && b < 7)
            step = kBlackSteps[b];
    }
    if (step < 0)
        return -1;
    // A drag may leave the keyboard; the notes stay on its keys.
    return std::clamp(kFirstNote + 12 * octave + step, kFirstNote, kLastNote);
}

int VanKeyboard::velocityAt(int py)
{
    const int velocity = py >= kWhiteZoneTop ? (64 * py - 5440) / 47 + 32 : 64 * py / 84 + 32;
    // Velocity 0 would be a note-off.
    return std::clamp(velocity, kMinVelocity, kMaxVelocity);
}

int VanKeyboard::frameFor(int kind, int stateTwoBelow, int stateBelow, int state)
{
    return kFrameTable[8 * kind + 4 * (stateTwoBelow != 0) + 2 * (stateBelow != 0) + (state != 0)];
}

int VanKeyboard::frameOfNote(int note) const
{
    for (const auto& key : keys)
        if (key.note == note)
            return frameFor(key.kind, NoteStateMap::getState(note - 2), NoteStateMap::getState(note - 1),
                            NoteStateMap::getState(note));
    return -1;
}

void VanKeyboard::draw(CDrawContext* context, int ox, int oy)
{
    shownGeneration = NoteStateMap::generation();
    int states[kStateCount];
    NoteStateMap::readStates(kStateFirst, kStateCount, states);
    // In note order, so a black key covers the white key below it and is covered by none.
    for (const auto& key : keys)
    {
        const int s = key.note - kStateFirst;
        const int frame = frameFor(key.kind, states[s - 2], states[s - 1], states[s]);
        const CRect target{ox + key.x, oy + key.y, ox + key.x + key.width, oy + key.y + key.height};
        key.bitmap->drawTransparent(context, target, {0, frame * key.height});
    }
}

void VanKeyboard::idle()
{
    // Another keyboard of the process changed the shared states.
    if (NoteStateMap::generation() != shownGeneration)
        invalidate();
}

bool VanKeyboard::onMouseDown(int px, int py, long /*buttons*/)
{
    const int note = noteAt(px, py);
    if (note <= 0)
        return true;
    heldNote = note;
    model->noteOn(note, velocityAt(py), 0);
    return true;
}

bool VanKeyboard::onMouseDrag(int px, int py, long /*buttons*/)
{
    const int note = noteAt(px, py);
    if (note <= 0 || note == heldNote)
        return true;
    if (heldNote > 0)
        model->noteOff(heldNote, 0);
    heldNote = note;
    model->noteOn(note, velocityAt(py), 0);
    return true;
}

bool VanKeyboard::onMouseUp(int /*px*/, int /*py*/, long /*buttons*/)
{
    if (heldNote > 0)
        model->noteOff(heldNote, 0);
    return true;
}

bool VanKeyboard::onMouseHover(int /*px*/, int /*py*/, long /*buttons*/)
{
    return true;
}

bool VanKeyboard::onMouseExit(int /*px*/, int /*py*/, long /*buttons*/)
{
    return true;
}

void VanKeyboard::showNoteOn(int note, int /*velocity*/)
{
    if (setNoteState(note, 1))
        invalidate();
}

void VanKeyboard::showNoteOff(int note)
{
    if (note == -1)
    {
        NoteStateMap::releaseRange(kFirstNote, kLastNote);
        invalidate();
    }
    else if (setNoteState(note, 0))
        invalidate();
}

bool VanKeyboard::setNoteState(int note, int state)
{
    return NoteStateMap::setState(note, state);
}
