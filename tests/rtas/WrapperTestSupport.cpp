/*
 * Provides the wrapper tests with synthesizer folders, ready inserts and a scratch place for user
 * data. WrapperHost puts the chosen folder into the fake registry, after which createTypes must
 * succeed before newInsert has a type to work with.
 */
#include "tests/rtas/WrapperTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace rtastest
{

std::string fakeSynthFolder(const std::string& variant)
{
    return std::string(FAKE_SYNTH_ROOT) + "/" + variant;
}

std::string installedSynthFolder()
{
    return VANTHOR_SYNTH_INSTALL_DIR;
}

CModulePath synthPathIn(const std::string& folder)
{
    CModulePath path;
    path.assign(folder + "/Vanthor-V2.so");
    return path;
}

WrapperHost::WrapperHost(const std::string& installFolder)
{
    platform.registry.setInstallDir(installFolder);
}

std::unique_ptr<CVWrapperProcess> WrapperHost::newInsert(int32_t inputs, int32_t outputs)
{
    ptsdk::IEffectProcessHost* insert = nullptr;
    if (type() == nullptr)
    {
        ADD_FAILURE() << "the group has no effect type";
        return nullptr;
    }
    const int32_t made = type()->createInsert(inputs, outputs, &insert);
    EXPECT_EQ(made, ptsdk::kNoErr);
    // The unique_ptr takes ownership here. The cast of a null insert is null too, so a failed
    // creation ends in the return below.
    std::unique_ptr<CVWrapperProcess> process(dynamic_cast<CVWrapperProcess*>(insert));
    if (process == nullptr)
        return nullptr;
    EXPECT_EQ(process->initialize(), ptsdk::kNoErr);
    return process;
}

ScratchUserData::ScratchUserData()
{
    const char* base = std::getenv("TMPDIR");
    // The process id keeps test programs running side by side apart; a folder left behind under
    // the same id is emptied first.
    root = std::filesystem::path(base != nullptr ? base : "/tmp") / ("vanthor-rtas-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // The 1 replaces a value already set. Only root exists so far, not the two folders named here.
    setenv("VANTHOR_USER_DATA", (root / "userdata").c_str(), 1);
    setenv("TEMP", (root / "temp").c_str(), 1);
}

ScratchUserData::~ScratchUserData()
{
    std::filesystem::remove_all(root);
    unsetenv("VANTHOR_USER_DATA");
    unsetenv("TEMP");
}

} // namespace rtastest
