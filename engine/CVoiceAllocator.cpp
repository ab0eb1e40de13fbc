/*
 * Turns key presses and releases into gate and pitch writes to the control hub for a pool of
 * voices. noteOn stamps the key's age and then either picks one slot or gives the note to the
 * whole pool; noteOff closes the gate or hands the slot to a key that is still held. The two share
 * keyAge, slotNote and the counts keysDown and sounding, whose difference tells noteOff that a
 * held key may be waiting. glide later moves each slot's pitch toward its slotNote. init must run
 * before the first note, since it supplies the hub and marks the keys as up.
 */
#include "engine/CVoiceAllocator.h"

#include <cstdio>

#include "engine/CControlHub.h"

namespace
{
constexpr int kAgeLimit = 128;
}

CVoiceAllocator::CVoiceAllocator()
    : poolCount(0),
      cursor(0),
      poolVoices {},
      glidePosition {},
      slotNote {},
      mode(0),
      sounding(0),
      ageCounter(0),
      keysDown(0),
      keyAge {},
      glideActive(0),
      glideRate(0.0f),
      glideMode(0),
      legato(0),
      voices(nullptr),
      hub(nullptr)
{
}

void CVoiceAllocator::init(CSynthVoice* voiceArray, CControlHub* owner)
{
    voices = voiceArray;
    hub = owner;
    cursor = 0;
    for (int& v : poolVoices)
    {
        v = 0;
    }
    for (int& age : keyAge)
    {
        // An age of -1 means the key is up. The constructor leaves the ages at 0, which reads as
        // held, and noteOn would ignore such keys.
        age = -1;
    }
    mode = 0;
    sounding = 0;
    ageCounter = 0;
    keysDown = 0;
    glideActive = 0;
    glideRate = 1.0f;
    legato = 0;
}

void CVoiceAllocator::addVoice(int voice)
{
    if (poolCount >= kVoiceCount)
    {
        std::fputs("Couldn't affect voice. Not enough space\n", stdout);
        return;
    }
    poolVoices[poolCount] = voice;
    poolCount += 1;
}

void CVoiceAllocator::removeVoice(int voice)
{
    for (int slot = 0; slot < poolCount; ++slot)
    {
        if (poolVoices[slot] != voice)
        {
            continue;
        }
        for (int j = slot; j + 1 < poolCount; ++j)
        {
            poolVoices[j] = poolVoices[j + 1];
        }
        poolCount = poolCount > 0 ? poolCount - 1 : 0;
        if (slot < cursor)
        {
            // Stepping back keeps the cursor on the same voice after the shift: with the cursor at
            // 3 and slot 1 removed, that voice now sits at 2.
            cursor = cursor > 0 ? cursor - 1 : 0;
        }
        return;
    }
}

void CVoiceAllocator::handleEvent(const NoteEvent& event)
{
    // The slot searches assume at least one voice; with an empty pool takeResetSlot would return
    // -1. Keys pressed meanwhile are not recorded as held.
    if (poolCount == 0)
    {
        return;
    }
    if (event.isOn != 0)
    {
        noteOn(event.note, event.velocity);
    }
    else
    {
        noteOff(event.note);
    }
}

int CVoiceAllocator::takeCyclicSlot()
{
    for (int i = 0; i < poolCount; ++i)
    {
        // The cursor advances before the test, so the search begins after the slot used last.
        // After init it stands at 0, so in a pool of several voices the first note tries slot 1.
        cursor = cursor + 1 >= poolCount ? 0 : cursor + 1;
        if (hub->isVoiceBusy(poolVoices[cursor]) == 0)
        {
            sounding += 1;
            return cursor;
        }
    }
    // Every voice is busy: the slot after the cursor is retriggered.
    cursor = cursor + 1 >= poolCount ? 0 : cursor + 1;
    // Retriggering leaves sounding unchanged while keysDown has already grown, and noteOff relies
    // on that gap to find a key that lost its voice.
    return cursor;
}

int CVoiceAllocator::takeResetSlot()
{
    // Starting at -1 makes the search begin at slot 0 for each note, so the lowest free slot wins;
    // when all are busy, the last slot is reused.
    cursor = -1;
    for (int i = 0; i < poolCount; ++i)
    {
        cursor = cursor + 1 < poolCount ? cursor + 1 : poolCount - 1;
        if (hub->isVoiceBusy(poolVoices[cursor]) == 0)
        {
            sounding += 1;
            return cursor;
        }
    }
    return poolCount - 1;
}

void CVoiceAllocator::playMono(int note, int velocity)
{
    bool first = false;
    int current = 0;
    if (sounding > 0)
    {
        current = slotNote[0];
        for (int slot = 1; slot < poolCount; ++slot)
        {
            current = slotNote[slot] > current ? slotNote[slot] : current;
        }
    }
    else
    {
        // The whole stack counts as one sounding note, however many voices it has, so a second
        // held key makes keysDown exceed sounding.
        sounding = 1;
        first = true;
    }

    const bool taken = first || (mode == kLowNote && note < current)
                       || (mode == kHighNote && note > current) || mode == kLastNote;
    // A note that loses on priority changes no slot, but noteOn has already recorded its key, so
    // it can take over when the winning key is released.
    if (taken)
    {
        for (int slot = 0; slot < poolCount; ++slot)
        {
            const int voice = poolVoices[slot];
            slotNote[slot] = note;
            // With legato on, only the first note opens the gates; later ones change just the
            // pitch.
            if (legato == 0 || first)
            {
                hub->setVoiceGate(voice, 1);
            }
            hub->writeNotePitch(static_cast<float>(note), velocity, voice);
            // In glide mode 2 the first note starts at its own pitch, so only notes that overlap a
            // held one slide.
            if (glideMode == 2 && first)
            {
                glidePosition[slot] = static_cast<float>(note);
            }
        }
    }
    cursor = 0;
}

void CVoiceAllocator::noteOn(int note, int velocity)
{
    // A repeated press of a held key is dropped, which keeps keysDown equal to the number of
    // distinct keys. The note indexes keyAge directly and must lie between 0 and 127.
    if (keyAge[note] >= 0)
    {
        return;
    }
    keyAge[note] = ageCounter;
    keysDown += 1;
    ageCounter += 1;
    if (ageCounter > kAgeLimit)
    {
        // Restart the stamps at 0 and shift the held keys' ages down by the smallest of them.
        ageCounter = 0;
        int smallest = kAgeLimit;
        for (int age : keyAge)
        {
            if (age > 0 && age < smallest)
            {
                smallest = age;
            }
        }
        for (int& age : keyAge)
        {
            if (age > 0)
            {
                age = age > smallest ? age - smallest : 0;
            }
        }
    }

    if (mode == kCyclic || mode == kReset)
    {
        const int slot = mode == kCyclic ? takeCyclicSlot() : takeResetSlot();
        slotNote[slot] = note;
        hub->setVoiceGate(poolVoices[slot], 1);
        hub->writeNotePitch(static_cast<float>(note), velocity, poolVoices[slot]);
        return;
    }
    playMono(note, velocity);
}

bool CVoiceAllocator::isPlayed(int key) const
{
    for (int slot = 0; slot < poolCount; ++slot)
    {
        if (slotNote[slot] == key)
        {
            return true;
        }
    }
    return false;
}

// Picks a held key that no slot is playing, or -1 if there is none. Keys are scanned upward, so
// the high-note case ends with the highest and the default case keeps the first, the lowest. With
// 60, 64 and 67 waiting, high-note mode gives 67 and low-note mode 60.
int CVoiceAllocator::fallbackKey() const
{
    int chosen = -1;
    for (int key = 0; key < kKeyCount; ++key)
    {
        if (keyAge[key] < 0 || isPlayed(key))
        {
            continue;
        }
        switch (mode)
        {
        case kReset:
        case kLastNote:
            // Most recent key; on equal ages the lowest.
            if (chosen < 0 || keyAge[key] > keyAge[chosen])
            {
                chosen = key;
            }
            break;
        case kHighNote:
            chosen = key;
            break;
        default:
            if (chosen < 0)
            {
                chosen = key;
            }
            break;
        }
    }
    return chosen;
}

void CVoiceAllocator::noteOff(int note)
{
    // A negative note releases everything: all gates in the pool close, and keys, counts and age
    // stamps start over.
    if (note < 0)
    {
        for (int slot = 0; slot < poolCount; ++slot)
        {
            hub->setVoiceGate(poolVoices[slot], 0);
        }
        for (int& age : keyAge)
        {
            age = -1;
        }
        keysDown = 0;
        sounding = 0;
        ageCounter = 0;
        return;
    }
    if (keyAge[note] == -1)
    {
        return;
    }
    keyAge[note] = -1;
    const int keysBefore = keysDown;
    keysDown = keysDown > 0 ? keysDown - 1 : 0;

    // Take two cyclic voices with 60, 64 and 67 pressed in turn: 67 takes the slot of 60, so
    // keysBefore is 3 and sounding is 2. Releasing 67 moves that slot back to 60, and sounding
    // stays at 2.
    if (keysBefore > sounding)
    {
        // A held key has no voice: the voice of the released key moves to it without a new attack.
        const int fallback = fallbackKey();
        // No waiting key means the released one had no voice itself, so the slots stay as they
        // are.
        if (fallback < 0)
        {
            return;
        }
        for (int slot = 0; slot < poolCount; ++slot)
        {
            if (slotNote[slot] == note)
            {
                hub->writeNotePitch(static_cast<float>(fallback), -1, poolVoices[slot]);
                slotNote[slot] = fallback;
            }
        }
        return;
    }

    sounding = sounding > 0 ? sounding - 1 : 0;
    // The loop does not stop at the first match, because in a unison stack all slots hold the same
    // note.
    for (int slot = 0; slot < poolCount; ++slot)
    {
        if (slotNote[slot] == note)
        {
            hub->setVoiceGate(poolVoices[slot], 0);
            // The negated note marks the slot as released: isPlayed no longer matches it, and
            // glide stops moving its position.
            slotNote[slot] = -note;
        }
    }
}

void CVoiceAllocator::setMode(int m)
{
    mode = m;
}

void CVoiceAllocator::setGlideMode(int g)
{
    glideMode = g;
}

void CVoiceAllocator::setLegato(int on)
{
    legato = on;
}

void CVoiceAllocator::setGlideTime(float t)
{
    // The rate is in notes per call of glide: a time of 5 gives 127 / 50 = 2.54. A time of 0 gives
    // 1, which glide treats as an immediate jump.
    glideRate = t != 0.0f ? 127.0f / (t * 10.0f) : 1.0f;
}

void CVoiceAllocator::glide()
{
    if (poolCount == 0)
    {
        return;
    }
    glideActive = glideMode != 0 ? 1 : 0;
    if (glideActive != 0 && glideRate != 1.0f)
    {
        for (int slot = 0; slot < poolCount; ++slot)
        {
            const int target = slotNote[slot];
            if (target > 0)
            {
                const float t = static_cast<float>(target);
                // The step is clamped at the target. At a rate of 2.54, a slide from 60 to 64 goes
                // to 62.54, then to 65.08, which is cut to 64.
                if (glidePosition[slot] < t)
                {
                    glidePosition[slot] += glideRate;
                    glidePosition[slot] = glidePosition[slot] > t ? t : glidePosition[slot];
                }
                else
                {
                    glidePosition[slot] -= glideRate;
                    glidePosition[slot] = glidePosition[slot] < t ? t : glidePosition[slot];
                }
            }
            // This replaces the target pitch that noteOn wrote at once, so glide has to run after
            // the note events for the slide to be heard. The -1 stands in place of a velocity, as
            // no new note begins.
            hub->writeNotePitch(glidePosition[slot], -1, poolVoices[slot]);
        }
        return;
    }
    for (int slot = 0; slot < poolCount; ++slot)
    {
        const int target = slotNote[slot];
        // Without a slide the pitch is written only when the position differs from the note.
        // Keeping the position up to date lets a glide enabled later start from the current note.
        if (target > 0 && glidePosition[slot] != static_cast<float>(target))
        {
            glidePosition[slot] = static_cast<float>(target);
            hub->writeNotePitch(static_cast<float>(target), -1, poolVoices[slot]);
        }
    }
}
