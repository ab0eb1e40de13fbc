#pragma once

#include <string>

namespace os
{

// The folders the system keeps its files in, as the desktop conventions of Linux place them.
// Every folder is returned without a trailing '/' and is created on first use.
class SystemFolders
{
public:
    // $VANTHOR_USER_DATA, else $XDG_DATA_HOME/Veltane/Vanthor-V2, else ~/.local/share/Veltane/Vanthor-V2.
    static std::string getUserDataFolder();

    // $TEMP, else $XDG_CACHE_HOME/Veltane/Vanthor-V2, else ~/.cache/Veltane/Vanthor-V2.
    // Empty when no usable path can be formed.
    static std::string getTempFolder();

    // The value "installdir" of the product's install key: $VANTHOR_INSTALL_DIR; empty when unset.
    static std::string getInstallDir();

    // Turns the '\' separators of a relative path into '/'.
    static std::string toNativeSeparators(std::string path);
};

} // namespace os
