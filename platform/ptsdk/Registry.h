#pragma once

#include <cstddef>

namespace ptsdk
{

// The machine's registry, as far as plug-ins read it: text values of keys under the machine's root.
class IRegistry
{
public:
    virtual ~IRegistry() = default;

    // Reads the value into buffer (size bytes with the terminating NUL). False when the key or the
    // value is missing or the value does not fit.
    virtual bool readString(const char* keyPath, const char* valueName, char* buffer, size_t size) = 0;
};

// The registry in use: the one set for tests, else the platform's own. On Linux the platform's own
// holds one value, "installdir" of "Software\Veltane\Vanthor-V2", taken from the environment
// variable VANTHOR_INSTALL_DIR (unset: the value is missing).
IRegistry& registry();
// nullptr goes back to the platform's own.
void setRegistry(IRegistry* replacement);

} // namespace ptsdk
