// vanthor-pthost: a Pro Tools-like host for the wrapper's plug-in file. It opens the file, asks
// its group for the effect types, makes an insert, initialises it, sends it tempo and meter,
// controls, highlights and editor calls, plays MIDI through its MIDI input into a WAV file,
// checks the master bypass, and carries the insert's chunks into a second insert as a saved and
// reopened session does. Exits non-zero when any step fails. The wrapper finds the synthesizer
// through the registry stand-in: VANTHOR_INSTALL_DIR names the folder holding Vanthor-V2.so.

#include "tools/host/MidiSource.h"
#include "tools/host/RenderOptions.h"
#include "tools/host/WavOutput.h"
#include "tools/pthost/HostDisplay.h"
#include "tools/pthost/InsertPlayer.h"
#include "tools/pthost/PlugInFile.h"
#include "tools/pthost/SessionChecks.h"

#include <iomanip>
#include <iostream>
#include <memory>

namespace
{

constexpr const char* kProgram = "vanthor-pthost";
// Both sides of a stereo insert.
constexpr int32_t kChannels = 2;

int fail(const std::string& message)
{
    std::cerr << kProgram << ": " << message << "\n";
    return 1;
}

std::string fourCharText(ptsdk::OSType code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += (char)((uint32_t)code >> shift);
    return text;
}

std::string withoutNewlines(std::string text)
{
    for (char& c : text)
        if (c == '\n')
            c = '|';
    return text;
}

std::unique_ptr<ptsdk::IEffectProcessHost> newInsert(ptsdk::IEffectTypeHost& type, double sampleRate,
                                                     std::string& error)
{
    ptsdk::IEffectProcessHost* made = nullptr;
    const int32_t created = type.createInsert(kChannels, kChannels, &made);
    std::unique_ptr<ptsdk::IEffectProcessHost> insert(made);
    if (created != ptsdk::kNoErr || insert == nullptr)
    {
        error = "the insert was not made (code " + std::to_string(created) + ")";
        return nullptr;
    }
    const int32_t initialised = insert->initialize();
    if (initialised != ptsdk::kNoErr)
    {
        error = "the insert did not initialise (code " + std::to_string(initialised) + ")";
        return nullptr;
    }
    insert->setSampleRate(sampleRate);
    ptsdk::HostInfo session;
    session.tempo = 120.0;
    session.meterNumerator = 4;
    session.meterDenominator = 4;
    insert->setHostInfo(session);
    return insert;
}

} // namespace

int main(int argc, char** argv)
{
    RenderOptions options;
    std::string error;
    if (!options.parse(argc, argv, error))
    {
        std::cerr << kProgram << ": " << error << "\n" << RenderOptions::usage(kProgram);
        return 1;
    }
    MidiSource source;
    if (!source.load(options, error))
        return fail(error);
    const int64_t totalFrames = source.frameCount(options);

    HostDisplay display;
    PlugInFile file;
    if (!file.load(options.pluginPath))
        return fail(file.getError());
    ptsdk::IPlugInGroupHost& group = file.getGroup();
    char text[256];
    group.getManufacturerNames(text, sizeof text);
    std::cout << "manufacturer: " << withoutNewlines(text) << "\n";
    group.getProductNames(text, sizeof text);
    std::cout << "product: " << withoutNewlines(text) << "\n";
    group.getSettingsPath(text, sizeof text);
    std::cout << "settings: " << text << "\n";

    const int32_t typesMade = group.createEffectTypes();
    if (typesMade != ptsdk::kNoErr || group.getNumEffectTypes() == 0)
        return fail("the group made no effect type (code " + std::to_string(typesMade) + ")");
    ptsdk::IEffectTypeHost& type = *group.getEffectType(0);
    type.getNames(text, sizeof text);
    std::cout << "effect type: " << withoutNewlines(text) << ", ids '" << fourCharText(type.getTypeID()) << "' '"
              << fourCharText(type.getSecondTypeID()) << "', category " << type.getCategory() << "\n";

    bool allWell = true;
    vsthost::StereoAudio audio;
    {
        auto insert = newInsert(type, options.sampleRate, error);
        if (insert == nullptr)
            return fail(error);
        insert->getControlNames(insert->getMasterBypassControl(), text, sizeof text);
        std::cout << "insert: " << insert->getNumControls() << " controls, master bypass \"" << withoutNewlines(text)
                  << "\"\n";

        exerciseControls(*insert, std::cout);
        exerciseEditor(*insert, display, std::cout);
        audio = playInsert(*insert, source.messages, totalFrames, options.blockSize);
        std::cout << "played " << totalFrames << " frames in blocks of " << options.blockSize << "\n";
        allWell = checkBypass(*insert, options.blockSize, std::cout) && allWell;

        auto reopened = newInsert(type, options.sampleRate, error);
        if (reopened == nullptr)
            return fail(error);
        allWell = checkChunksCarryOver(*insert, *reopened, std::cout) && allWell;
    }

    for (const auto* channel : {&audio.left, &audio.right})
        if (firstNonFinite(*channel) >= 0)
            return fail("the insert played a sample that is not a finite number; no file written");
    if (!writeWav(options.outputPath, audio, options.sampleRate, error))
        return fail(error);
    std::cout << "wrote " << options.outputPath << "\n";
    return allWell ? 0 : 1;
}
