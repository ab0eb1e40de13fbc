// vanthor-render: loads a Linux VST 2.x instrument as hosts do, plays MIDI through it and writes
// the output as a WAV file. Exits non-zero when anything fails or the output holds a sample that
// is not a finite number.

#include "tools/host/HostedPlugin.h"
#include "tools/host/MidiSource.h"
#include "tools/host/PluginLibrary.h"
#include "tools/host/RenderOptions.h"
#include "tools/host/Renderer.h"
#include "tools/host/WavOutput.h"
#include "tools/render/PluginIdentity.h"

#include <iostream>

namespace
{

int fail(const std::string& message)
{
    std::cerr << "vanthor-render: " << message << "\n";
    return 1;
}

} // namespace

// Options and MIDI are settled before the plug-in is loaded, so a bad command line or MIDI source
// fails without running any of its code.
int main(int argc, char** argv)
{
    RenderOptions options;
    std::string error;
    if (!options.parse(argc, argv, error))
    {
        std::cerr << "vanthor-render: " << error << "\n" << RenderOptions::usage("vanthor-render");
        return 1;
    }

    MidiSource source;
    if (!source.load(options, error))
    {
        return fail(error);
    }
    const int64_t totalFrames = source.frameCount(options);

    // Declared outside the plug-in's block, so the library outlives the instance made from it.
    vsthost::PluginLibrary library;
    if (!library.load(options.pluginPath))
    {
        return fail(library.getError());
    }

    // Outlives the block below, because the samples are checked and written after the plug-in is
    // closed and gone.
    vsthost::StereoAudio audio;
    {
        vsthost::HostedPlugin plugin;
        if (!plugin.instantiate(library.getEntry()))
        {
            return fail("the plug-in made no instance");
        }
        // open comes before the first questions and close after the render; the early return above
        // needs neither, as no instance was made.
        plugin.open();

        PluginIdentity identity;
        identity.read(plugin);
        identity.print(std::cout);

        vsthost::Renderer renderer(plugin, options.sampleRate, {options.blockSize});
        audio = renderer.render(source.messages, totalFrames);
        plugin.close();
    }

    // Both channels are checked before writeWav is called, so a bad render leaves an existing
    // output file untouched. The left comes first, so when both are bad only its first bad frame
    // is named.
    for (const auto* channel : {&audio.left, &audio.right})
    {
        const int64_t index = firstNonFinite(*channel);
        if (index >= 0)
        {
            return fail("the render holds a non-finite sample in the " + std::string(channel == &audio.left ? "left" : "right")
                        + " channel at frame " + std::to_string(index) + "; no file written");
        }
    }

    if (!writeWav(options.outputPath, audio, options.sampleRate, error))
    {
        return fail(error);
    }
    std::cout << "wrote " << options.outputPath << " (" << totalFrames << " frames at " << options.sampleRate
              << " Hz)\n";
    return 0;
}
