/*
 * Drives the installed synthesizer through the wrapper as a host would, checking its description
 * and control names, the pitch of a played note and the transfer of state between inserts. The
 * fixture creates the effect types before each test, and the tests then make their inserts from
 * them. State is compared as chunks, which synthChunk reads by asking for the size first.
 */
#include "tests/rtas/WrapperTestSupport.h"
#include "tests/support/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using rtastest::installedSynthFolder;
using rtastest::ScratchUserData;
using rtastest::WrapperHost;

namespace
{

constexpr ptsdk::OSType kSynthID = vst::fourCC('V', 't', 'q', '3');
// Bytes of synthesizer state after the 56-byte chunk header, so a whole chunk is 56 + 1060 = 1116
// bytes.
constexpr int32_t kRecordSize = 1060;
constexpr int32_t kSynthFrames = 512;
constexpr double kRate = 44100.0;

std::vector<uint8_t> synthChunk(CVWrapperProcess& insert)
{
    int32_t size = 0;
    EXPECT_EQ(insert.getChunkSize(kSynthID, &size), ptsdk::kNoErr);
    std::vector<uint8_t> chunk((size_t)size);
    // getChunk takes no length, so the header must state the size of the buffer before the call.
    reinterpret_cast<ptsdk::PlugInChunkHeader*>(chunk.data())->size = size;
    EXPECT_EQ(insert.getChunk(kSynthID, chunk.data()), ptsdk::kNoErr);
    return chunk;
}

// The real synthesizer as the build installed it, loaded through the wrapper with a scratch user
// data folder.
class RealSynth : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(host.createTypes(), ptsdk::kNoErr);
    }

    // Declared before host, so the environment points at the scratch folder before the wrapper
    // exists and until after it is destroyed.
    ScratchUserData scratch;
    WrapperHost host {installedSynthFolder()};
};

} // namespace

TEST_F(RealSynth, TheTypeAndTheInsertPresentTheSynthesizer)
{
    ASSERT_EQ(host.group.getNumEffectTypes(), 1);
    CEffectType& type = *host.type();
    EXPECT_EQ(type.getTypeID(), kSynthID);
    EXPECT_EQ(type.getSecondTypeID(), kSynthID);
    EXPECT_EQ(type.getCategory(), 2048);
    const std::vector<std::string> description = {
        "names Vanthor-V2", "attribute 8",  "attribute 48", "attribute 7", "attribute value 2",
        "stem formats 1 1 0", "attribute 29", "page tables MonoPageTables",
    };
    EXPECT_EQ(type.GetDescriptionLog(), description);

    auto insert = host.newInsert();
    ASSERT_NE(insert, nullptr);
    // Control 1 is the master bypass, and the synthesizer's 108 parameters follow as controls 2 to
    // 109.
    ASSERT_EQ(insert->getNumControls(), 1 + 108);
    char names[256];
    insert->getControlNames(1, names, sizeof names);
    EXPECT_STREQ(names, "Master Bypass\nMstr Byp\nMBYP\nByp");
    for (int32_t index = 2; index <= 109; ++index)
    {
        insert->getControlNames(index, names, sizeof names);
        EXPECT_GT(std::strlen(names), 0u) << "control " << index;
    }
    insert->getChunkName(kSynthID, names, sizeof names);
    EXPECT_STREQ(names, "Vanthor-V2Controls Data");
}

TEST_F(RealSynth, ANoteThroughTheMidiInputPlaysItsPitch)
{
    auto insert = host.newInsert();
    ASSERT_NE(insert, nullptr);
    insert->setSampleRate(kRate);
    // Note-on for key 60, middle C, at the first frame. No note-off follows, so the note stays
    // held through the whole render.
    insert->postMidi({0, {0x90, 60, 100}});

    std::vector<float> in(kSynthFrames, 0.0f);
    std::vector<float> left(kSynthFrames);
    std::vector<float> right(kSynthFrames);
    float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {left.data(), right.data()};
    std::vector<float> played;
    // 44100 / 512 is 86.1, cut to 86, plus 1 gives 87 blocks, just over a second of sound.
    const int blocks = (int)(kRate / kSynthFrames) + 1;
    for (int block = 0; block < blocks; ++block)
    {
        insert->render(inputs, outputs, kSynthFrames);
        // The first 8 blocks, about 93 ms, are left out so the start of the note does not affect
        // the measurement; 79 blocks remain.
        if (block >= 8)
            played.insert(played.end(), left.begin(), left.end());
    }
    EXPECT_TRUE(audiotest::scanSamples(played).clean());
    // Silence has no peak to measure, so the test stops here if nothing was played.
    ASSERT_GT(audiotest::rms(played), 1.0e-3);
    // One percent is about 2.6 Hz, while the neighbouring semitones are some 15 Hz away, so a
    // wrong key fails.
    EXPECT_NEAR(audiotest::peakFrequency(played, kRate, 100.0, 1000.0), 261.6, 261.6 * 0.01);
}

TEST_F(RealSynth, AChunkTakenFromOneInsertRestoresAnother)
{
    auto first = host.newInsert();
    auto second = host.newInsert();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Moves the first insert away from the second; without a difference the restore below would
    // prove nothing.
    first->setControlValue(7, 0.3);

    const std::vector<uint8_t> taken = synthChunk(*first);
    ASSERT_EQ(taken.size(), (size_t)(56 + kRecordSize));
    EXPECT_NE(synthChunk(*second), taken);
    ASSERT_EQ(second->setChunk(kSynthID, taken.data()), ptsdk::kNoErr);
    const std::vector<uint8_t> restored = synthChunk(*second);
    ASSERT_EQ(restored.size(), taken.size());
    // Only the record is compared, not the 56 header bytes before it.
    EXPECT_EQ(std::memcmp(restored.data() + 56, taken.data() + 56, kRecordSize), 0);

    std::vector<uint8_t> shortChunk(taken.begin(), taken.begin() + 56);
    // A stated size of 40 is less than the header itself. The chunk must be refused and leave the
    // restored state as it was.
    reinterpret_cast<ptsdk::PlugInChunkHeader*>(shortChunk.data())->size = 40;
    EXPECT_NE(second->setChunk(kSynthID, shortChunk.data()), ptsdk::kNoErr);
    EXPECT_EQ(synthChunk(*second), restored);
}
