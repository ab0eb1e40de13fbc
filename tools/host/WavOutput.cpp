/*
 * Checks rendered samples for values that are not finite and writes stereo audio as a 24-bit WAV
 * file.
 */
#include "tools/host/WavOutput.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

// Returns the index of the first NaN or infinity, or -1 when there is none or the vector is empty.
int64_t firstNonFinite(const std::vector<float>& samples)
{
    for (size_t i = 0; i < samples.size(); ++i)
    {
        if (!std::isfinite(samples[i]))
        {
            return (int64_t)i;
        }
    }
    return -1;
}

bool writeWav(const std::string& path, const vsthost::StereoAudio& audio, double sampleRate,
              std::string& error)
{
    constexpr int kBitsPerSample = 24;

    const juce::File file(juce::File::getCurrentWorkingDirectory().getChildFile(
        juce::String::fromUTF8(path.c_str())));
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    // JUCE opens an existing file positioned at its end, so rewinding and truncating are what
    // replace the old content.
    if (!stream->openedOk() || !stream->setPosition(0) || stream->truncate().failed())
    {
        error = "cannot write " + path;
        return false;
    }

    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        format.createWriterFor(stream.get(), sampleRate, 2, kBitsPerSample, {}, 0));
    if (writer == nullptr)
    {
        error = "cannot make a WAV writer for " + path;
        return false;
    }
    // Released only after success: until then the unique_ptr still deletes the stream on the error
    // path.
    stream.release(); // the writer owns the stream now

    const float* channels[] = {audio.left.data(), audio.right.data()};
    // The buffer refers to the samples without copying and takes its length from left, so right
    // must be at least as long.
    const juce::AudioBuffer<float> buffer(const_cast<float* const*>(channels), 2, (int)audio.left.size());
    if (!writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples()) || !writer->flush())
    {
        error = "writing " + path + " failed";
        return false;
    }
    return true;
}
