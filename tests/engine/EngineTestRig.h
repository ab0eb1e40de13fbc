#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/CSynthEngine.h"

// A heap-allocated, initialised engine whose voices hold their key-pitch, gate and velocity
// sources, so that the control hub writes them as the patch would.
class EngineTestRig : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<CSynthEngine>();
        ASSERT_EQ(engine->init(), 0);
        for (CSynthVoice& voice : voiceEngine().voices)
        {
            voice.acquireSource(100);
            voice.acquireSource(102);
            voice.acquireSource(104);
        }
    }

    void TearDown() override
    {
        engine->freeBuffers();
    }

    CVoiceEngine& voiceEngine() { return engine->voiceEngine; }
    CControlHub& hub() { return engine->voiceEngine.hub; }
    CVoiceAllocator& allocator(int slot = 0) { return engine->voiceEngine.hub.allocators[slot]; }

    void noteOn(int note, int velocity = 100) { engine->getPatchRouter()->queueNoteEvent(3, note, velocity); }
    void noteOff(int note) { engine->getPatchRouter()->queueNoteEvent(4, note, 0); }
    // One engine block of note dispatch, controls and gates.
    void block() { voiceEngine().dispatchNotes(); }

    float keyOf(int voice) { return 60.0f + hub().keyPitchPorts[voice].valueAt(0) * 48.0f; }
    bool gateOn(int voice) { return hub().gatePorts[voice].valueAt(0) > 0.5f; }
    // A retriggered gate: on, a one-sample drop at sample 1, on again to the end of the block.
    bool retriggered(int voice)
    {
        const float* g = hub().gatePorts[voice].samples();
        for (int i = 2; i < kBlockSize; ++i)
        {
            if (g[i] != 1.0f)
            {
                return false;
            }
        }
        return g[0] == 1.0f && g[1] == 0.0f;
    }

    // Play mode (allocator mode), polyphony and unison, settled by one block.
    void configure(int mode, int polyphony, int unison = 0)
    {
        engine->setPlayMode(mode);
        engine->setUnison(unison);
        engine->setPolyphony(polyphony);
        block();
        block();
    }

    std::unique_ptr<CSynthEngine> engine;
};
