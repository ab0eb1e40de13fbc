/*
 * Produces the messages of a render, either from a standard MIDI file or from a built-in phrase,
 * with times turned from seconds into frames. load picks the source, and both sources replace
 * messages and set lengthSeconds, which frameCount falls back on when the options give no length.
 * Frames depend on the sample rate used for loading, so frameCount must see the same rate.
 */
#include "tools/host/MidiSource.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr double kReleaseTailSeconds = 2.0;

int64_t toFrame(double seconds, double sampleRate)
{
    // Rounds to the nearest frame, so a product that lands just below a whole number is not cut to
    // the frame before.
    return (int64_t)std::llround(seconds * sampleRate);
}

} // namespace

bool MidiSource::readFile(const std::string& path, double sampleRate, std::string& error)
{
    const juce::File file(juce::String::fromUTF8(path.c_str()));
    juce::FileInputStream in(file);
    if (!in.openedOk())
    {
        error = "cannot open MIDI file " + path;
        return false;
    }

    juce::MidiFile midi;
    if (!midi.readFrom(in))
    {
        error = path + " is not a standard MIDI file";
        return false;
    }
    // Tempo comes from the file's meta events, so the conversion has to run before the loop below
    // drops them.
    midi.convertTimestampTicksToSeconds();

    // Reached only after a successful parse; a failed read keeps the earlier material.
    messages.clear();
    double lastSeconds = 0.0;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        for (const auto* holder : *midi.getTrack(t))
        {
            const juce::MidiMessage& message = holder->message;
            // Three bytes is all that TimedMidiMessage holds, so the size test also guards the
            // copy below.
            if (message.isMetaEvent() || message.isSysEx() || message.getRawDataSize() > 3)
            {
                continue;
            }
            vsthost::TimedMidiMessage timed;
            timed.frame = toFrame(message.getTimeStamp(), sampleRate);
            const juce::uint8* raw = message.getRawData();
            // Shorter messages leave zeros behind them: a program change C0 05 is stored as C0 05
            // 00.
            std::copy(raw, raw + message.getRawDataSize(), timed.bytes);
            // Messages are appended track by track, so the list is not in time order across
            // tracks; Renderer::render sorts it.
            messages.push_back(timed);
            lastSeconds = std::max(lastSeconds, message.getTimeStamp());
        }
    }
    // A last message at 10 s gives 12 s. A file without channel messages still gets the 2 s tail.
    lengthSeconds = lastSeconds + kReleaseTailSeconds;
    return true;
}

void MidiSource::makeDemo(double sampleRate)
{
    struct Note
    {
        double start;
        double length;
        int key;
        int velocity;
    };

    constexpr double kChordLength = 1.5; // three beats at 120 BPM
    static const int kChords[][3] = {{48, 52, 55}, {45, 52, 57}, {41, 48, 53}, {43, 50, 55}};
    static const int kMelody[][3] = {{76, 79, 84}, {81, 76, 72}, {77, 81, 84}, {83, 86, 79}};

    std::vector<Note> notes;
    for (int c = 0; c < 4; ++c)
    {
        const double start = c * kChordLength;
        for (int key : kChords[c])
        {
            // Ending 0.05 s early puts the note-off ahead of the next chord's note-on for a shared
            // key. Key 52 ends at 1.45 s and starts again at 1.5 s.
            notes.push_back({start, kChordLength - 0.05, key, 80});
        }
        for (int m = 0; m < 3; ++m)
        {
            notes.push_back({start + m * 0.5, 0.45, kMelody[c][m], m == 0 ? 100 : 88});
        }
    }
    // The closing C major chord with the tonic on top.
    const double closing = 4 * kChordLength;
    for (int key : {36, 48, 52, 55, 72})
    {
        notes.push_back({closing, 1.0, key, 90});
    }

    messages.clear();
    for (const auto& note : notes)
    {
        messages.push_back({toFrame(note.start, sampleRate), {0x90, (uint8_t)note.key, (uint8_t)note.velocity}});
        messages.push_back({toFrame(note.start + note.length, sampleRate), {0x80, (uint8_t)note.key, 64}});
    }
    // The closing chord starts at 6 s, is held for 1 s and rings for 1 s more: 8 s, or 352800
    // frames at 44100.
    lengthSeconds = closing + 1.0 + 1.0;
}

bool MidiSource::load(const RenderOptions& options, std::string& error)
{
    if (!options.midiPath.empty())
        return readFile(options.midiPath, options.sampleRate, error);
    makeDemo(options.sampleRate);
    return true;
}

int64_t MidiSource::frameCount(const RenderOptions& options) const
{
    const double seconds = options.seconds > 0.0 ? options.seconds : lengthSeconds;
    return (int64_t)std::llround(seconds * options.sampleRate);
}
