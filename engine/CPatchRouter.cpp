#include "engine/CPatchRouter.h"

#include <algorithm>

#include "engine/CVoiceEngine.h"

namespace
{
constexpr int kLowestNote = 21;
constexpr int kHighestNote = 127;
}

CPatchRouter::CPatchRouter()
    : voiceEngine(nullptr),
      engine(nullptr)
{
}

void CPatchRouter::init()
{
}

void CPatchRouter::setVoiceEngine(CVoiceEngine* newVoiceEngine)
{
    voiceEngine = newVoiceEngine;
}

void CPatchRouter::setEngine(CSynthEngine* newEngine)
{
    engine = newEngine;
}

void CPatchRouter::initVoicePatches(int)
{
}

void CPatchRouter::queueNoteEvent(int kind, int note, int velocity)
{
    int stored = -1;
    if (kind == kNoteOn)
    {
        stored = std::clamp(note, kLowestNote, kHighestNote);
    }
    else if (note != -1)
    {
        stored = -std::clamp(note, kLowestNote, kHighestNote);
    }
    // A full ring refuses the event: unread notes are never overwritten.
    voiceEngine->noteRing.push(stored, velocity);
}

void CPatchRouter::setAssignMode(int allocator, int mode)
{
    for (int slot = 0; slot < CControlHub::kSlotCount; ++slot)
    {
        if (allocator == -1 || allocator == slot)
        {
            voiceEngine->hub.allocators[slot].setMode(mode);
        }
    }
}
