/*
 * Checks the ring that carries note events into the engine. Queued events are popped straight back
 * to see how the patch router encodes them, the ring is filled to capacity and drained to see that
 * it refuses and stays in order, and two threads push against one popping thread to see that no
 * event is lost or reordered.
 */
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/CSynthEngine.h"
#include "engine/NoteRing.h"

namespace
{
TEST(NoteRing, QueuedNotesAreClampedAndSigned)
{
    struct Case
    {
        int kind;
        int note;
        int velocity;
        int storedNote;
    };
    // The sign carries the kind: kind 3 is stored positive, the other kinds here negative. Notes
    // are held to 21..127 before the sign is applied, so kind 4 with note 200 gives -127. Note -1
    // stays -1 for kinds 4 and 5, but kind 3 clamps it to 21.
    const Case cases[] = {
        { 3, 10, 90, 21 },   { 3, 200, 90, 127 }, { 3, 60, 90, 60 }, { 3, -1, 90, 21 },
        { 4, 200, 0, -127 }, { 4, 10, 0, -21 },   { 4, 60, 7, -60 }, { 4, -1, 0, -1 },
        { 5, -1, 0, -1 },    { 0, 64, 0, -64 },
    };
    auto engine = std::make_unique<CSynthEngine>();
    ASSERT_EQ(engine->init(), 0);
    NoteRing& ring = engine->voiceEngine.noteRing;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " note " << c.note);
        engine->getPatchRouter()->queueNoteEvent(c.kind, c.note, c.velocity);
        int note = 0;
        int velocity = 0;
        ASSERT_TRUE(ring.pop(note, velocity));
        EXPECT_EQ(note, c.storedNote);
        EXPECT_EQ(velocity, c.velocity);
    }
    engine->freeBuffers();
}

TEST(NoteRing, AFullRingRefusesInsteadOfOverwriting)
{
    auto ring = std::make_unique<NoteRing>();
    for (int i = 0; i < NoteRing::kCapacity; ++i)
    {
        ASSERT_TRUE(ring->push(i + 1, i));
    }
    EXPECT_FALSE(ring->push(1000, 0));
    EXPECT_EQ(ring->pending(), NoteRing::kCapacity);

    int note = 0;
    int velocity = 0;
    ASSERT_TRUE(ring->pop(note, velocity));
    EXPECT_EQ(note, 1);
    EXPECT_TRUE(ring->push(64, 0));
    // Draining yields 2 up to the capacity and then 64, so the refused 1000 left no trace and the
    // reused slot comes out last.
    for (int expected = 2; expected <= NoteRing::kCapacity; ++expected)
    {
        ASSERT_TRUE(ring->pop(note, velocity));
        EXPECT_EQ(note, expected);
    }
    ASSERT_TRUE(ring->pop(note, velocity));
    EXPECT_EQ(note, 64);
    EXPECT_FALSE(ring->pop(note, velocity));
}

// Two writers and one reader: every event arrives exactly once and each writer's events keep
// their order.
TEST(NoteRingConcurrency, TwoWritersAndOneReaderLoseNothing)
{
    constexpr int kPerWriter = 20000;
    auto ring = std::make_unique<NoteRing>();
    std::atomic<bool> go { false };

    auto writer = [&](int id) {
        while (!go.load())
        {
        }
        for (int i = 0; i < kPerWriter; ++i)
        {
            while (!ring->push(id, i))
            {
                std::this_thread::yield();
            }
        }
    };

    // Plain variables suffice: only the reader touches them while it runs, and the checks follow
    // its join.
    std::vector<int> next(2, 0);
    int received = 0;
    bool inOrder = true;
    std::thread reader([&] {
        while (!go.load())
        {
        }
        while (received < 2 * kPerWriter)
        {
            int id = 0;
            int sequence = 0;
            if (!ring->pop(id, sequence))
            {
                std::this_thread::yield();
                continue;
            }
            // The id indexes next, so it is checked first.
            if (id < 0 || id > 1)
            {
                inOrder = false;
                continue;
            }
            if (sequence != next[static_cast<size_t>(id)])
            {
                inOrder = false;
            }
            next[static_cast<size_t>(id)] = sequence + 1;
            ++received;
        }
    });
    std::thread first(writer, 0);
    std::thread second(writer, 1);
    go.store(true);
    first.join();
    second.join();
    reader.join();

    EXPECT_TRUE(inOrder);
    EXPECT_EQ(received, 2 * kPerWriter);
    EXPECT_EQ(next[0], kPerWriter);
    EXPECT_EQ(next[1], kPerWriter);
    EXPECT_EQ(ring->pending(), 0);
}
}
