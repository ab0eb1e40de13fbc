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

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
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
    std::string path = environment(direct);
    if (path.empty())
    {
        std::string root = environment(base);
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
