#pragma once

#include "tools/host/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

// The index of the first sample that is NaN or infinite, or -1.
int64_t firstNonFinite(const std::vector<float>& samples);

// Writes stereo audio as a 24-bit WAV file, replacing any file of that name. False with a
// message in error when the file cannot be written.
bool writeWav(const std::string& path, const vsthost::StereoAudio& audio, double sampleRate,
              std::string& error);
