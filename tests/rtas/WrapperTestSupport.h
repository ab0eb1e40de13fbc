#pragma once

#include "rtas/CModulePath.h"
#include "rtas/CVWrapperGroup.h"
#include "rtas/CVWrapperProcess.h"
#include "tests/rtas/FakePlatform.h"

#include <filesystem>
#include <memory>
#include <string>

namespace rtastest
{

// The folder holding one build of the fake synthesizer as Vanthor-V2.so: "recording" (the full
// fake), "nomain" (no entry "main"), "noeffect" (its entry returns none), "noname" (no effect name).
std::string fakeSynthFolder(const std::string& variant);
// The folder where the build installed the real synthesizer.
std::string installedSynthFolder();
CModulePath synthPathIn(const std::string& folder);

// The wrapper's group over the fake platform, its registry pointing at one installation folder.
class WrapperHost
{
public:
    explicit WrapperHost(const std::string& installFolder);

    // createEffectTypes as the host calls it.
    int32_t createTypes()
    {
        return group.createEffectTypes();
    }
    CEffectType* type() const
    {
        return group.GetEffectType(0);
    }
    // A new insert of the group's type with those channel counts, made and initialised as the host
    // does; nullptr (and a test failure) when that fails.
    std::unique_ptr<CVWrapperProcess> newInsert(int32_t inputs = 2, int32_t outputs = 2);

    FakePlatform platform;
    CVWrapperGroup group;
};

// Points the user data and temporary folders at a fresh scratch folder for the life of the
// object, so the real synthesizer reads and writes nothing of the machine's.
class ScratchUserData
{
public:
    ScratchUserData();
    ~ScratchUserData();

    ScratchUserData(const ScratchUserData&) = delete;
    ScratchUserData& operator=(const ScratchUserData&) = delete;

private:
    std::filesystem::path root;
};

} // namespace rtastest
