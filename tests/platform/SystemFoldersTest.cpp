#include "platform/os/SystemFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr const char* kFolderEnvironment[] = {"VANTHOR_USER_DATA", "XDG_DATA_HOME", "TEMP", "XDG_CACHE_HOME", "HOME"};

// A scratch folder that is the working folder and the home folder, with the variables above
// unset, for the life of the object; the working folder and the variables are put back after.
class FolderEnvironment
{
public:
    FolderEnvironment()
        : root(fs::temp_directory_path() / ("vanthor-folders-" + std::to_string(::getpid()))),
          workingFolder(fs::current_path())
    {
        fs::remove_all(root);
        fs::create_directories(root / "home");
        fs::current_path(root);
        for (const char* name : kFolderEnvironment)
        {
            const char* value = std::getenv(name);
            saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("HOME", (root / "home").c_str(), 1);
    }

    ~FolderEnvironment()
    {
        for (std::size_t i = 0; i < saved.size(); ++i)
        {
            if (saved[i])
                ::setenv(kFolderEnvironment[i], saved[i]->c_str(), 1);
            else
                ::unsetenv(kFolderEnvironment[i]);
        }
        fs::current_path(workingFolder);
        std::error_code error;
        fs::remove_all(root, error);
    }

    const fs::path root;

private:
    const fs::path workingFolder;
    std::vector<std::optional<std::string>> saved;
};

// A variable that names a folder is taken only with an absolute path; one with a relative path
// (which would move with the working folder) is passed over as if it were unset, and named as
// ignored. Nothing is made in the working folder.
TEST(SystemFolders, ARelativePathInAFolderVariableIsIgnored)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<const char*, const char*>> set; // "<root>" stands for the scratch folder
        const char* userData; // below the scratch folder
        const char* temp;
        std::vector<std::string> ignored;
    };
    const char* const dataBelowHome = "home/.local/share/Veltane/Vanthor-V2";
    const char* const cacheBelowHome = "home/.cache/Veltane/Vanthor-V2";
    const Case cases[] = {
        {"none set", {}, dataBelowHome, cacheBelowHome, {}},
        {"absolute bases", {{"XDG_DATA_HOME", "<root>/data"}, {"XDG_CACHE_HOME", "<root>/cache/"}},
         "data/Veltane/Vanthor-V2", "cache/Veltane/Vanthor-V2", {}},
        {"relative bases", {{"XDG_DATA_HOME", "relative-data"}, {"XDG_CACHE_HOME", "./relative-cache"}}, dataBelowHome, cacheBelowHome,
         {"XDG_DATA_HOME", "XDG_CACHE_HOME"}},
        {"relative folders before absolute bases",
         {{"VANTHOR_USER_DATA", "relative-mine"}, {"TEMP", "~/tmp"}, {"XDG_DATA_HOME", "<root>/data"},
          {"XDG_CACHE_HOME", "<root>/cache"}},
         "data/Veltane/Vanthor-V2", "cache/Veltane/Vanthor-V2", {"VANTHOR_USER_DATA", "TEMP"}},
        {"absolute folders", {{"VANTHOR_USER_DATA", "<root>/mine"}, {"TEMP", "<root>/tmp"}}, "mine", "tmp", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const FolderEnvironment environment;
        for (const auto& [name, value] : c.set)
        {
            std::string path = value;
            if (path.rfind("<root>", 0) == 0)
                path = environment.root.string() + path.substr(6);
            ::setenv(name, path.c_str(), 1);
        }
        EXPECT_EQ((environment.root / c.userData).string(), os::SystemFolders::getUserDataFolder());
        EXPECT_EQ((environment.root / c.temp).string(), os::SystemFolders::getTempFolder());
        EXPECT_EQ(c.ignored, os::SystemFolders::getIgnoredVariables());
        for (const auto& entry : fs::directory_iterator(environment.root))
        {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "home" || name == "data" || name == "cache" || name == "mine" || name == "tmp")
                << name << " made in the working folder";
        }
    }
}

} // namespace
