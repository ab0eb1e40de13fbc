#include "plugin/PresetSnapshotSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{

// An audio thread reads the published snapshot over and over while another thread publishes new
// ones: no snapshot may go while a reader still sees it (the sanitizers catch a read of a freed
// one), and the reader always finds the latest publication soon.
TEST(PresetSnapshotSlotStress, SnapshotsLiveAsLongAsAReaderSeesThem)
{
    PresetSnapshotSlot slot;
    slot.publish(std::make_shared<PresetSnapshot>());
    std::atomic<bool> stop {false};
    std::atomic<long> reads {0};
    std::thread audio([&] {
        while (!stop.load())
        {
            const PresetSnapshotSlot::Reading reading(slot);
            ASSERT_NE(reading.get(), nullptr);
            EXPECT_EQ(0, reading.get()->getNumBanks());
            EXPECT_EQ(nullptr, reading.get()->getEntry(0, 0, 0));
            reads.fetch_add(1);
        }
    });
    std::shared_ptr<const PresetSnapshot> last;
    for (int i = 0; i < 2000; ++i)
    {
        last = std::make_shared<PresetSnapshot>();
        slot.publish(last);
    }
    const long before = reads.load();
    while (reads.load() < before + 10)
        std::this_thread::yield();
    {
        const PresetSnapshotSlot::Reading reading(slot);
        EXPECT_EQ(last.get(), reading.get());
    }
    stop = true;
    audio.join();
}

} // namespace
