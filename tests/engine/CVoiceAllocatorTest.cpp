/*
 * Plays notes through the engine and checks which voice takes each one, which key it sounds and
 * whether it attacks again. Tests queue notes, run block so that they take effect, and then read
 * the voice's gate, key and retrigger state. Mode, polyphony and unison together decide the
 * allocator's pool of voices, and changing them rebuilds it at once. The last test drives an
 * allocator without an engine.
 */
#include <string>
#include <vector>

#include "tests/engine/EngineTestRig.h"

namespace
{
using AllocatorTest = EngineTestRig;

TEST_F(AllocatorTest, CyclicModeTakesVoicesInTurnAndRetriggersWhenAllAreBusy)
{
    configure(CVoiceAllocator::kCyclic, 4);

    // The cursor moves on before a voice is taken, so the first note gets voice 1 and the fourth
    // wraps to 0.
    const int expectedVoices[] = { 1, 2, 3, 0, 1 };
    int note = 60;
    for (int expected : expectedVoices)
    {
        SCOPED_TRACE(note);
        noteOn(note);
        block();
        EXPECT_TRUE(gateOn(expected));
        EXPECT_FLOAT_EQ(keyOf(expected), static_cast<float>(note));
        // Each note is released before the next one, so every voice is free again and the cursor
        // alone sets the order.
        noteOff(note);
        block();
        block();
        ++note;
    }

    // Four held notes occupy all voices; the fifth takes the slot after the cursor.
    for (int n : { 70, 71, 72, 73 })
    {
        noteOn(n);
        block();
    }
    // Read before the extra note, as taking a voice moves the cursor. A cursor of 3 would wrap to
    // slot 0.
    const int cursorBefore = allocator().cursor;
    noteOn(80);
    block();
    const int stolen = (cursorBefore + 1) % 4;
    EXPECT_FLOAT_EQ(keyOf(stolen), 80.0f);
    EXPECT_TRUE(retriggered(stolen));
}

TEST_F(AllocatorTest, ResetModeTakesTheLowestFreeSlot)
{
    configure(CVoiceAllocator::kReset, 4);

    noteOn(60);
    noteOn(62);
    block();
    EXPECT_FLOAT_EQ(keyOf(0), 60.0f);
    EXPECT_FLOAT_EQ(keyOf(1), 62.0f);

    // Slot 0 becomes free while slot 1 is still held, so the next note must return to 0 instead of
    // going on to slot 2.
    noteOff(60);
    block();
    block();
    noteOn(64);
    block();
    EXPECT_FLOAT_EQ(keyOf(0), 64.0f);

    // These two take slots 2 and 3, which closes the last gaps before the next note has to steal.
    noteOn(65);
    noteOn(67);
    block();
    noteOn(69);
    block();
    EXPECT_FLOAT_EQ(keyOf(3), 69.0f) << "with every gate on the last slot is taken";
    EXPECT_TRUE(retriggered(3));
}

// One two-key phrase: the second key is pressed while the first is held, then the first is
// released. The two flags tell whether the second key replaces the first and whether doing so
// starts a new attack.
struct MonoCase
{
    const char* label;
    int mode;
    int legato;
    int first;
    int second;
    bool secondTaken;
    bool secondRetriggers;
    float afterFirstReleased;
};

TEST_F(AllocatorTest, MonoPrioritiesChooseTheKeyAndTheAttack)
{
    const MonoCase cases[] = {
        { "low: higher key waits", CVoiceAllocator::kLowNote, 0, 60, 64, false, false, 64.0f },
        { "low: lower key takes over", CVoiceAllocator::kLowNote, 0, 64, 60, true, true, 60.0f },
        { "high: lower key waits", CVoiceAllocator::kHighNote, 0, 64, 60, false, false, 60.0f },
        { "high: higher key attacks", CVoiceAllocator::kHighNote, 0, 64, 67, true, true, 67.0f },
        { "high legato: no attack", CVoiceAllocator::kHighNote, 1, 64, 67, true, false, 67.0f },
        { "last: attacks", CVoiceAllocator::kLastNote, 0, 60, 55, true, true, 55.0f },
        { "last legato: pitch only", CVoiceAllocator::kLastNote, 1, 60, 55, true, false, 55.0f },
    };
    for (const MonoCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Builds a fresh engine, so no held key or glide state passes from one case to the next.
        SetUp();
        configure(c.mode, 1);
        allocator().setLegato(c.legato);

        noteOn(c.first);
        block();
        ASSERT_TRUE(gateOn(0));
        EXPECT_FLOAT_EQ(keyOf(0), static_cast<float>(c.first));
        // Lets the first key's attack pass, so that a retrigger read below belongs to the second
        // key.
        block();

        noteOn(c.second);
        block();
        EXPECT_FLOAT_EQ(keyOf(0), static_cast<float>(c.secondTaken ? c.second : c.first));
        EXPECT_EQ(retriggered(0), c.secondRetriggers);
        EXPECT_TRUE(gateOn(0));
        block();

        // Releasing the first key leaves the second held: the voice plays it without a new attack.
        noteOff(c.first);
        block();
        EXPECT_FLOAT_EQ(keyOf(0), c.afterFirstReleased);
        EXPECT_TRUE(gateOn(0));
        EXPECT_FALSE(retriggered(0));

        noteOff(c.second);
        block();
        EXPECT_FALSE(gateOn(0));
    }
}

TEST_F(AllocatorTest, FirstKeyFromSilenceAlwaysSounds)
{
    for (int mode : { CVoiceAllocator::kLowNote, CVoiceAllocator::kHighNote, CVoiceAllocator::kLastNote })
    {
        SCOPED_TRACE(mode);
        configure(mode, 1);
        // Key 127 can never win a lowest-note comparison against another key, so it shows that a
        // first key sounds without having to beat anything.
        noteOn(127);
        block();
        EXPECT_TRUE(gateOn(0));
        EXPECT_FLOAT_EQ(keyOf(0), 127.0f);
        // The engine is kept for the next mode, so the key is released and given time to fall
        // silent.
        noteOff(127);
        block();
        block();
    }
}

TEST_F(AllocatorTest, PolyphonyTwoStealsAndGivesTheVoiceBack)
{
    configure(CVoiceAllocator::kCyclic, 2);
    noteOn(60);
    block();
    noteOn(62);
    block();
    // As the cursor moves first, key 60 gets voice 1 and key 62 wraps to voice 0.
    const int voiceOfA = 1;
    ASSERT_FLOAT_EQ(keyOf(voiceOfA), 60.0f);
    ASSERT_FLOAT_EQ(keyOf(0), 62.0f);

    noteOn(64);
    block();
    EXPECT_FLOAT_EQ(keyOf(voiceOfA), 64.0f) << "the third key steals the first key's voice";
    EXPECT_TRUE(retriggered(voiceOfA));

    // Key 60 is still down, so its voice returns to it as a change of pitch without a new attack.
    noteOff(64);
    block();
    EXPECT_FLOAT_EQ(keyOf(voiceOfA), 60.0f) << "the held first key gets its voice back";
    EXPECT_TRUE(gateOn(voiceOfA));
    EXPECT_FALSE(retriggered(voiceOfA));

    noteOff(60);
    block();
    EXPECT_FALSE(gateOn(voiceOfA));
    // Key 62 was never released, so the steal and the return must have left voice 0 alone.
    EXPECT_TRUE(gateOn(0));
}

TEST_F(AllocatorTest, AllNotesOffReachesEveryAllocator)
{
    configure(CVoiceAllocator::kCyclic, 2);
    for (int slot = 1; slot < CControlHub::kSlotCount; ++slot)
    {
        // Slot 0 was filled by configure. The other slots listen to all keys on any channel and
        // get one voice each, slot 1 voice 11, so the same two notes reach every allocator.
        hub().setKeyRange(slot, 0, 127, CControlHub::kAnyChannel);
        hub().addVoice(slot, 10 + slot);
    }
    noteOn(60);
    noteOn(64);
    block();
    for (int slot = 0; slot < CControlHub::kSlotCount; ++slot)
    {
        // Without held keys in every slot the zeros checked after the event would mean nothing.
        ASSERT_GT(allocator(slot).keysDown, 0) << slot;
    }

    engine->getPatchRouter()->queueNoteEvent(4, -1, 0);
    block();
    for (int slot = 0; slot < CControlHub::kSlotCount; ++slot)
    {
        SCOPED_TRACE(slot);
        EXPECT_EQ(allocator(slot).keysDown, 0);
        EXPECT_EQ(allocator(slot).sounding, 0);
        for (int age : allocator(slot).keyAge)
        {
            // An age of -1 marks a key that is not down.
            EXPECT_EQ(age, -1);
        }
    }
    EXPECT_FALSE(gateOn(0));
    EXPECT_FALSE(gateOn(1));
    EXPECT_FALSE(gateOn(11));
}

TEST_F(AllocatorTest, GlideMovesAFixedStepPerBlock)
{
    configure(CVoiceAllocator::kLowNote, 1);
    const float time = 1.0f;
    // A time of 1 gives 12.7 keys per block. From 0 the glide passes 12.7, 25.4, 38.1 and 50.8,
    // and the fifth block stops at 60 instead of overshooting to 63.5.
    const float step = 127.0f / (10.0f * time);
    allocator().setGlideTime(time);
    allocator().setGlideMode(1);

    noteOn(60);
    block();
    EXPECT_NEAR(keyOf(0), step, 1e-3f) << "glides from key 0 before the first note";
    block();
    EXPECT_NEAR(keyOf(0), 2.0f * step, 1e-3f);
    for (int i = 0; i < 3; ++i)
    {
        block();
    }
    EXPECT_NEAR(keyOf(0), 60.0f, 1e-3f) << "stops at the target";
    noteOff(60);
    block();

    // Mode 2: the first note of a phrase starts at its own pitch, the next one glides.
    allocator().setGlideMode(2);
    noteOn(40);
    block();
    EXPECT_NEAR(keyOf(0), 40.0f, 1e-3f);
    // Key 40 is still held, so the lower key takes over within the same phrase and glides: 40 -
    // 12.7 = 27.3.
    noteOn(20);
    block();
    EXPECT_NEAR(keyOf(0), 40.0f - step, 1e-3f);

    EXPECT_FLOAT_EQ(allocator().glideRate, step);
    allocator().setGlideTime(0.0f);
    // A time of zero would divide by zero, so the rate is set to 1 instead.
    EXPECT_FLOAT_EQ(allocator().glideRate, 1.0f);
}

TEST_F(AllocatorTest, GlideOffPlaysTheKeyAtOnce)
{
    configure(CVoiceAllocator::kLowNote, 1);
    // The step is only 127 / 50 = 2.54 keys per block, so a glide left on could not reach 72 in
    // one block.
    allocator().setGlideTime(5.0f);
    allocator().setGlideMode(1);
    noteOn(60);
    block();
    noteOff(60);
    block();

    allocator().setGlideMode(0);
    noteOn(72);
    block();
    EXPECT_FLOAT_EQ(keyOf(0), 72.0f);
}

struct AssignCase
{
    const char* label;
    int unison;
    int polyphony;
    int playMode;
    int expectedMode;
    int expectedPool;
};

TEST_F(AllocatorTest, VoiceAssignFollowsUnisonPolyphonyAndMode)
{
    // Cyclic and reset use as many voices as the polyphony, capped at 32, while the single-note
    // modes use one. Unison gives a single-note mode the full count, and both unison and a
    // polyphony of 1 turn cyclic into low note.
    const AssignCase cases[] = {
        { "cyclic poly 8", 0, 8, CVoiceAllocator::kCyclic, CVoiceAllocator::kCyclic, 8 },
        { "reset poly 8", 0, 8, CVoiceAllocator::kReset, CVoiceAllocator::kReset, 8 },
        { "last note poly 8", 0, 8, CVoiceAllocator::kLastNote, CVoiceAllocator::kLastNote, 1 },
        { "low note poly 8", 0, 8, CVoiceAllocator::kLowNote, CVoiceAllocator::kLowNote, 1 },
        { "unison cyclic", 1, 8, CVoiceAllocator::kCyclic, CVoiceAllocator::kLowNote, 8 },
        { "unison high", 1, 8, CVoiceAllocator::kHighNote, CVoiceAllocator::kHighNote, 8 },
        { "cyclic poly 1", 0, 1, CVoiceAllocator::kCyclic, CVoiceAllocator::kLowNote, 1 },
        { "last note poly 1", 0, 1, CVoiceAllocator::kLastNote, CVoiceAllocator::kLastNote, 1 },
        { "poly above 32", 0, 40, CVoiceAllocator::kCyclic, CVoiceAllocator::kCyclic, 32 },
    };
    for (const AssignCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        configure(c.playMode, c.polyphony, c.unison);
        EXPECT_EQ(allocator().mode, c.expectedMode);
        ASSERT_EQ(allocator().poolCount, c.expectedPool);
        for (int slot = 0; slot < c.expectedPool; ++slot)
        {
            // The pool lists voices in ascending order from 0, also when it is rebuilt after the
            // previous case.
            EXPECT_EQ(allocator().poolVoices[slot], slot);
        }
    }
}

TEST_F(AllocatorTest, SwitchingUnisonOrPolyphonyRebuildsThePool)
{
    configure(CVoiceAllocator::kLastNote, 8);
    EXPECT_EQ(allocator().poolCount, 1);
    engine->setUnison(1);
    EXPECT_EQ(allocator().poolCount, 8) << "unison stacks voices 0..7";

    noteOn(60);
    block();
    for (int v = 0; v < 8; ++v)
    {
        EXPECT_TRUE(gateOn(v)) << v;
        EXPECT_FLOAT_EQ(keyOf(v), 60.0f) << v;
    }

    configure(CVoiceAllocator::kCyclic, 1);
    EXPECT_EQ(allocator().mode, CVoiceAllocator::kLowNote);
    engine->setPolyphony(8);
    // The requested play mode outlives the switch to low note, so raising the polyphony brings
    // cyclic back.
    EXPECT_EQ(allocator().mode, CVoiceAllocator::kCyclic);
    EXPECT_EQ(allocator().poolCount, 8);

    // Voices that leave the pool are released.
    noteOn(50);
    noteOn(52);
    noteOn(54);
    block();
    // Shrinks the pool to voices 0 and 1 while notes are held. A voice left outside it with its
    // gate on would have nothing to release it.
    engine->setPolyphony(2);
    block();
    EXPECT_FALSE(gateOn(3));
}

TEST(VoiceAllocatorPool, AFullPoolRefusesWithAMessage)
{
    CVoiceAllocator allocator;
    for (int v = 0; v < kVoiceCount; ++v)
    {
        allocator.addVoice(v);
    }
    // Capturing starts after the pool is full, so the text can only come from the refused call.
    testing::internal::CaptureStdout();
    allocator.addVoice(5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Couldn't affect voice. Not enough space\n");
    EXPECT_EQ(allocator.poolCount, kVoiceCount);

    // Removing slot 1 moves the later voices down by one. The cursor drops from 3 to 2 and so
    // still points at voice 3.
    allocator.cursor = 3;
    allocator.removeVoice(1);
    EXPECT_EQ(allocator.poolCount, kVoiceCount - 1);
    EXPECT_EQ(allocator.poolVoices[1], 2);
    EXPECT_EQ(allocator.cursor, 2);
    allocator.removeVoice(99);
    EXPECT_EQ(allocator.poolCount, kVoiceCount - 1);
}
}
