#pragma once

#include "platform/ptsdk/PlugInHost.h"
#include "tools/host/Renderer.h"

#include <cstdint>
#include <vector>

// Plays MIDI through a stereo insert as the host's audio loop does: blocks of one size, each
// preceded by its MIDI messages posted to the insert's MIDI input at their frames in the block,
// with silent input.
vsthost::StereoAudio playInsert(ptsdk::IEffectProcessHost& insert, std::vector<vsthost::TimedMidiMessage> messages,
                                int64_t totalFrames, int blockSize);
