#include "tests/fuzz/FuzzSupport.h"

#include "plugin/VanthorV.h"
#include "presets/FileDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

namespace fuzz
{
namespace
{

constexpr int kBlock = 256;
constexpr int kChord[] = {48, 55, 60, 64};

class SilentDialogs : public FileDialogs
{
public:
    void chooseFileToOpen(const std::string&, const std::string&, PathAnswer answer) override { answer({}); }
    void chooseFileToSave(const std::string&, const std::string&, PathAnswer answer) override { answer({}); }
    void confirmReplace(const std::string&, const std::string&, Answer answer) override { answer(false); }
};

vst::AEffect* entry(vst::HostCallback audioMaster)
{
    vst::AudioEffect* effect = createEffectInstance(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

// libFuzzer ends a run after a crash, a timeout or an interrupt with _Exit, from a signal handler
// or its memory watch, and a run may be killed: no exit handler of the process would run. A shell
// started here waits for the end of a pipe whose writing end only this process holds, which the
// kernel closes however the process ends, and then removes the folder. It keeps the process's
// output open until it has done so, so a reader of that output sees its end after the removal;
// in a session of its own, it outlives a signal sent to the run's process group.
void removeWhenProcessEnds(const juce::File& folder)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        fail("no pipe for the scratch folder's removal");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::string path = folder.getFullPathName().toStdString();
    char shell[] = "sh";
    char option[] = "-c";
    char script[] = "cat; rm -rf -- \"$1\"";
    char name[] = "vanthor-fuzz-cleanup";
    char* arguments[] = {shell, option, script, name, path.data(), nullptr};
    pid_t cleaner = 0;
    const int spawned = posix_spawn(&cleaner, "/bin/sh", &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    if (spawned != 0)
        fail("cannot start the scratch folder's removal");
}

} // namespace

const juce::File& scratch()
{
    static const juce::File folder = [] {
        const juce::File made = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                    .getNonexistentChildFile("vanthor-fuzz-" + juce::String(getpid()) + "-", "", false);
        // the removal waits before the folder exists, so no ending of the run leaves it behind
        removeWhenProcessEnds(made);
        made.getChildFile("userdata").createDirectory();
        made.getChildFile("temp").createDirectory();
        setenv("VANTHOR_USER_DATA", made.getChildFile("userdata").getFullPathName().toRawUTF8(), 1);
        setenv("TEMP", made.getChildFile("temp").getFullPathName().toRawUTF8(), 1);
        static SilentDialogs dialogs;
        FileDialogs::install(&dialogs);
        return made;
    }();
    return folder;
}

juce::File userData()
{
    return scratch().getChildFile("userdata");
}

ProductSettings* settings()
{
    static ProductSettings* made = [] {
        scratch();
        auto* product = new ProductSettings("Vanthor-V2", "VANTHORV");
        product->setBankFileInfo(".vanvbank", "Vanthor-V2 Preset File (*.vanvbank)|*.vanvbank||");
        return product;
    }();
    return made;
}

void writeFile(const juce::File& file, const void* data, std::size_t size)
{
    file.getParentDirectory().createDirectory();
    // JUCE deletes the file when given no bytes; an empty input is an empty file.
    if (size == 0)
    {
        file.deleteFile();
        if (!file.create())
            fail("cannot create " + file.getFullPathName().toStdString());
        return;
    }
    if (!file.replaceWithData(data, size))
        fail("cannot write " + file.getFullPathName().toStdString());
}

void writeFile(const juce::File& file, const std::string& bytes)
{
    writeFile(file, bytes.data(), bytes.size());
}

std::string Parts::next()
{
    if (size < 2)
        return rest();
    const std::size_t length = std::min<std::size_t>(data[0] | (std::size_t(data[1]) << 8), size - 2);
    std::string piece(reinterpret_cast<const char*>(data + 2), length);
    data += 2 + length;
    size -= 2 + length;
    return piece;
}

std::string Parts::rest()
{
    std::string piece(reinterpret_cast<const char*>(data), size);
    data += size;
    size = 0;
    return piece;
}

std::string Parts::join(const std::string& piece, const std::string& more)
{
    const std::size_t length = std::min<std::size_t>(piece.size(), 0xFFFF);
    std::string joined;
    joined += static_cast<char>(length & 0xFF);
    joined += static_cast<char>(length >> 8);
    return joined + piece.substr(0, length) + more;
}

vsthost::HostedPlugin& host()
{
    static vsthost::HostedPlugin* made = [] {
        scratch();
        auto* hosted = new vsthost::HostedPlugin();
        if (!hosted->instantiate(entry))
            fail("no instance");
        hosted->open();
        hosted->setSampleRate(44100.0);
        hosted->setBlockSize(kBlock);
        hosted->resume();
        return hosted;
    }();
    return *made;
}

const std::string& startChunk()
{
    static const std::string chunk = [] {
        void* data = nullptr;
        const intptr_t size = host().dispatch(vst::effGetChunk, 0, 0, &data);
        return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }();
    return chunk;
}

void restartInstance()
{
    std::string start = startChunk();
    host().dispatch(vst::effSetChunk, 0, (intptr_t)start.size(), start.data());
}

void checkOutput(int frames)
{
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < frames; ++i)
        {
            const float sample = host().getOutput(channel)[i];
            if (!std::isfinite(sample) || std::fpclassify(sample) == FP_SUBNORMAL || std::fabs(sample) > kPeakLimit)
                fail("sample " + std::to_string(sample));
        }
}

void playChordAndCheck()
{
    vsthost::HostedPlugin& hosted = host();
    for (int note : kChord)
        hosted.queueMidi(0x90, (uint8_t)note, 100, 0);
    for (int block = 0; block < 4; ++block)
    {
        if (block == 2)
            for (int note : kChord)
                hosted.queueMidi(0x80, (uint8_t)note, 0, 0);
        hosted.processBlock(kBlock);
        checkOutput(kBlock);
    }
    vst::AEffect* effect = hosted.getEffect();
    for (int index = 0; index < effect->numParams; ++index)
    {
        const float value = effect->getParameter(effect, index);
        if (!(value >= 0.0f && value <= 1.0f))
            fail("parameter " + std::to_string(index) + " reads " + std::to_string(value));
    }
}

void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

} // namespace fuzz
