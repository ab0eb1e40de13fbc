/*
 * Loads the built plug-in library, creates effects through its entry and checks what a host gets
 * from it: identity, refusal and sound. The fixture points two environment variables into a
 * scratch folder before loading. Each test then makes its own HostedPlugin, which ends with the
 * test body, before TearDown unloads the library it calls into.
 */
#include "tools/host/HostedPlugin.h"
#include "tools/host/PluginLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <string>

namespace
{

// The built plug-in, loaded through its entry symbol as a host loads it.
class LoadedLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* base = std::getenv("TMPDIR");
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        scratch = std::filesystem::path(base != nullptr ? base : "/tmp") / ("vanthor-lib-" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch);
        // Set before the load, so that code run while the library loads already sees the scratch
        // folders.
        setenv("VANTHOR_USER_DATA", (scratch / "userdata").c_str(), 1);
        setenv("TEMP", (scratch / "temp").c_str(), 1);
        library = std::make_unique<vsthost::PluginLibrary>();
        ASSERT_TRUE(library->load(VANTHOR_PLUGIN_PATH)) << library->getError();
    }

    void TearDown() override
    {
        // Unloaded first, while the folders and variables the library was given still exist.
        library.reset();
        std::filesystem::remove_all(scratch);
        unsetenv("VANTHOR_USER_DATA");
        unsetenv("TEMP");
    }

    std::filesystem::path scratch;
    std::unique_ptr<vsthost::PluginLibrary> library;
};

} // namespace

TEST_F(LoadedLibrary, ReportsItsIdentity)
{
    vsthost::HostedPlugin host;
    ASSERT_TRUE(host.instantiate(library->getEntry()));
    const vst::AEffect* effect = host.getEffect();
    EXPECT_EQ(effect->magic, vst::kEffectMagic);
    EXPECT_EQ(effect->numPrograms, 1);
    EXPECT_EQ(effect->numParams, 108);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->uniqueID, vst::fourCC('V', 't', 'q', '3'));
    const int32_t wanted = vst::effFlagsHasEditor | vst::effFlagsCanReplacing | vst::effFlagsProgramChunks
                           | vst::effFlagsIsSynth;
    // Masking first lets the plug-in report further flags without failing here.
    EXPECT_EQ(effect->flags & wanted, wanted);
    EXPECT_EQ(host.dispatch(vst::effGetVstVersion), 2400);
    EXPECT_EQ(host.dispatch(vst::effGetVendorVersion), 2530);
    EXPECT_EQ(host.dispatch(vst::effGetPlugCategory), vst::kPlugCategSynth);

    struct TextCase
    {
        int32_t opcode;
        const char* expected;
    };
    for (const TextCase& c : {TextCase {vst::effGetEffectName, "Vanthor-V2"}, TextCase {vst::effGetVendorString, "Veltane"},
                              TextCase {vst::effGetProductString, "Vanthor-V2"}})
    {
        char text[256] = {};
        EXPECT_EQ(host.dispatch(c.opcode, 0, 0, text), 1);
        EXPECT_STREQ(text, c.expected);
    }
    host.close();
}

TEST_F(LoadedLibrary, HostWithoutVersionGetsNothing)
{
    vsthost::HostedPlugin host;
    // Must come before instantiate: a VST 2 entry asks its host for the version while it creates
    // the effect, and an answer of 0 makes the creation fail.
    host.setHostVersion(0);
    EXPECT_FALSE(host.instantiate(library->getEntry()));
}

TEST_F(LoadedLibrary, RendersTheReferenceTone)
{
    vsthost::HostedPlugin host;
    ASSERT_TRUE(host.instantiate(library->getEntry()));
    host.setSampleRate(48000.0);
    host.setBlockSize(256);
    host.resume();
    vst::AEffect* effect = host.getEffect();
    effect->setParameter(effect, 106, 1.0f);
    effect->setParameter(effect, 142, 1.0f);
    // Sum of squares over 40 blocks of 256 samples, 10240 in all or about 0.21 s at 48 kHz. A sum
    // above 1 needs a mean square of about 0.0001, so near silence fails.
    float energy = 0.0f;
    for (int block = 0; block < 40; ++block)
    {
        host.processBlock(256);
        for (int i = 0; i < 256; ++i)
            energy += host.getOutput(0)[i] * host.getOutput(0)[i];
    }
    EXPECT_GT(energy, 1.0f);
    host.close();
}
