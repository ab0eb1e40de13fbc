#pragma once

#include "tools/host/RenderOptions.h"
#include "tools/host/Renderer.h"

#include <string>
#include <vector>

// The MIDI material of a render: messages placed at frames of the chosen sample rate, and the
// length the render needs to play all of it with its release tail.
struct MidiSource
{
    std::vector<vsthost::TimedMidiMessage> messages;
    double lengthSeconds = 0.0;

    // The channel messages of every track of a standard MIDI file; meta events and SysEx are left
    // out. False with a message in error when the file cannot be read.
    bool readFile(const std::string& path, double sampleRate, std::string& error);

    // A short phrase in C major: four chords under a melody, a closing chord and its release.
    void makeDemo(double sampleRate);

    // The material a render's options name: their MIDI file, or the demo phrase when they name
    // none. False with a message in error when the file cannot be read.
    bool load(const RenderOptions& options, std::string& error);

    // The frames a render of those options plays: the length they ask for, else the material's.
    int64_t frameCount(const RenderOptions& options) const;
};
