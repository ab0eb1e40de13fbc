#pragma once

#include <string>

// The command line of the tools that render through a plug-in file (vanthor-render, vanthor-pthost).
struct RenderOptions
{
    std::string pluginPath;
    std::string midiPath; // empty: the demo phrase
    double sampleRate = 44100.0;
    int blockSize = 512;
    double seconds = 0.0; // 0: the length of the material and its tail
    std::string outputPath = "out.wav";

    // Fills the options from the arguments; false with a message in error when they are not usable.
    bool parse(int argc, const char* const* argv, std::string& error);

    // The usage text of the program of that name.
    static std::string usage(const std::string& program);
};
