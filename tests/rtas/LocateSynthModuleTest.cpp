#include "platform/ptsdk/CDAEError.h"
#include "rtas/LocateSynthModule.h"
#include "tests/rtas/FakePlatform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// The module path is the install folder plus "/Vanthor-V2.so" (14 characters), at most 259
// characters in all; a registry value that leaves no room is refused, never cut or overflowed.
TEST(LocateSynthModule, BuildsThePathFromTheInstallFolderOrRefuses)
{
    struct Case
    {
        const char* label;
        std::optional<std::string> installDir;
        std::optional<std::string> expected; // none: refused with -7055
    };
    const std::string longestFitting = "/" + std::string(259 - 14 - 1, 'a');
    const Case cases[] = {
        {"no value", std::nullopt, std::nullopt},
        {"a folder", "/opt/veltane", "/opt/veltane/Vanthor-V2.so"},
        {"longest folder that fits", longestFitting, longestFitting + "/Vanthor-V2.so"},
        {"one character too long", longestFitting + "b", std::nullopt},
        {"longer than the registry buffer", std::string(1200, 'c'), std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        rtastest::FakePlatform platform;
        if (c.installDir)
            platform.registry.setInstallDir(*c.installDir);
        if (c.expected)
        {
            EXPECT_EQ(LocateSynthModule()->c_str(), *c.expected);
            continue;
        }
        try
        {
            LocateSynthModule();
            ADD_FAILURE() << "not refused";
        }
        catch (const CDAEError& error)
        {
            EXPECT_EQ(error.GetErrorCode(), ptsdk::kErrPlugInNotFound);
        }
    }
}
