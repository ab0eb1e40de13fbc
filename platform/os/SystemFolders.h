#pragma once

#include <string>
#include <vector>

namespace os
{

// The folders the system keeps its files in, as the desktop conventions of Linux place them.
// Every folder is returned without a trailing '/' and is created on first use.
class SystemFolders
{
public:
    // $VANTHOR_USER_DATA, else $XDG_DATA_HOME/Veltane/Vanthor-V2, else ~/.local/share/Veltane/Vanthor-V2.
    // A variable that holds a relative path is ignored, as if unset.
    static std::string getUserDataFolder();

    // $TEMP, else $XDG_CACHE_HOME/Veltane/Vanthor-V2, else ~/.cache/Veltane/Vanthor-V2, a relative
    // path ignored as above. Empty when no usable path can be formed.
    static std::string getTempFolder();

    // The variables above that hold a relative path, and so are ignored.
    static std::vector<std::string> getIgnoredVariables();

    // The value "installdir" of the product's install key: $VANTHOR_INSTALL_DIR; empty when unset.
    static std::string getInstallDir();

    // Turns the '\' separators of a relative path into '/'.
    static std::string toNativeSeparators(std::string path);
};

} // namespace os
