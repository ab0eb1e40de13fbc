#include "tests/fuzz/FuzzSupport.h"

#include "plugin/VanthorV.h"
#include "presets/FileDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

} // namespace

const juce::File& scratch()
{
    static const juce::File folder = [] {
        const juce::File made = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                    .getNonexistentChildFile("vanthor-fuzz-" + juce::String(getpid()) + "-", "", false);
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
