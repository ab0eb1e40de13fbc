#include "platform/os/SystemFolders.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace os
{
namespace
{

constexpr const char* kVendorProductPath = "/Veltane/Vanthor-V2";
// The variables that name a folder, in the order they are looked at.
constexpr const char* kFolderVariables[] = {"VANTHOR_USER_DATA", "XDG_DATA_HOME", "TEMP", "XDG_CACHE_HOME"};

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

bool isIgnoredFolder(const std::string& value)
{
    return !value.empty() && value.front() != '/';
}

// A variable that names a folder counts only with an absolute path: a relative one would move
// with the host's working folder, so it counts as unset.
std::string folderVariable(const char* name)
{
    std::string value = environment(name);
    return isIgnoredFolder(value) ? std::string() : value;
}

std::string homeFolder()
{
    std::string home = environment("HOME");
    if (home.empty())
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
            home = entry->pw_dir;
    return home;
}

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string ensureFolder(const std::string& path)
{
    if (!path.empty())
    {
        std::error_code error;
        std::filesystem::create_directories(path, error);
    }
    return path;
}

// The first set variable names the folder itself; the second is a base below which the
// product's own folder lies; the last resort is a base below the home folder.
std::string chooseFolder(const char* direct, const char* base, const char* homeRelative)
{
    std::string path = folderVariable(direct);
    if (path.empty())
    {
        std::string root = folderVariable(base);
        if (root.empty())
        {
            std::string home = homeFolder();
            if (home.empty())
                return {};
            root = home + homeRelative;
        }
        path = withoutTrailingSlash(root) + kVendorProductPath;
    }
    return ensureFolder(withoutTrailingSlash(path));
}

} // namespace

std::string SystemFolders::getUserDataFolder()
{
    return chooseFolder("VANTHOR_USER_DATA", "XDG_DATA_HOME", "/.local/share");
}

std::string SystemFolders::getTempFolder()
{
    return chooseFolder("TEMP", "XDG_CACHE_HOME", "/.cache");
}

std::vector<std::string> SystemFolders::getIgnoredVariables()
{
    std::vector<std::string> ignored;
    for (const char* name : kFolderVariables)
        if (isIgnoredFolder(environment(name)))
            ignored.push_back(name);
    return ignored;
}

std::string SystemFolders::getInstallDir()
{
    return withoutTrailingSlash(environment("VANTHOR_INSTALL_DIR"));
}

std::string SystemFolders::toNativeSeparators(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

} // namespace os
