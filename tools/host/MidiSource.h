#pragma once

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
};
