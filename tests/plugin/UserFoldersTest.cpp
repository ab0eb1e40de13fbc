#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/ChildRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <unistd.h>

namespace
{

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

// A host started from a folder with relative paths in XDG_DATA_HOME and TEMP: the plug-in takes
// its folders as if they were unset, below the home folder, the log says why once, and nothing is
// made in the host's working folder.
TEST(UserFolders, ARelativePathInAFolderVariableIsIgnoredWithTheReasonInTheLog)
{
    const ScratchFolders scratch;
    const std::filesystem::path root = scratch.getRoot().getFullPathName().toStdString();
    const std::filesystem::path home = root / "home";
    std::filesystem::create_directories(home);
    const std::filesystem::path working = root / "working";
    std::filesystem::create_directories(working);

    const childrun::Outcome start = childrun::run([&] {
        ::unsetenv("VANTHOR_USER_DATA");
        ::unsetenv("XDG_CACHE_HOME");
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", "data", 1);
        ::setenv("TEMP", "temp", 1);
        if (::chdir(working.c_str()) != 0)
            return std::string("no working folder");
        {
            const HostedInstance instance;
        }
        return std::string("closed");
    });
    ASSERT_TRUE(start.finished);
    EXPECT_EQ("closed", start.answer);
    const std::pair<const char*, const char*> ignored[] = {{"XDG_DATA_HOME", "data"}, {"TEMP", "temp"}};
    for (const auto& [name, value] : ignored)
    {
        const juce::String line = "The environment variable " + juce::String(name)
                                  + " holds a relative path, so it is ignored as if it were unset: " + value;
        int count = 0;
        for (const juce::String& logged : start.log)
            count += logged == line ? 1 : 0;
        EXPECT_EQ(1, count) << line << "\n" << start.log.joinIntoString("\n");
    }
    EXPECT_FALSE(start.logHolds("not UTF-8")) << start.log.joinIntoString("\n");
    EXPECT_TRUE(std::filesystem::is_directory(home / ".local/share/Veltane/Vanthor-V2/control"));
    EXPECT_TRUE(std::filesystem::is_regular_file(home / ".cache/Veltane/Vanthor-V2/ambt.dat"));
    EXPECT_TRUE(std::filesystem::is_empty(working));
}

} // namespace
