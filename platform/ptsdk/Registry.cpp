/*
 * Answers registry reads from the process environment unless a replacement is set. The choice is
 * made at every registry() call, so a reference obtained earlier stays with the registry it came
 * from.
 */
#include "platform/ptsdk/Registry.h"

#include "platform/os/LastingObject.h"
#include "platform/ptsdk/Replaceable.h"

#include <cstdlib>
#include <cstring>

namespace ptsdk
{
namespace
{

class EnvironmentRegistry : public IRegistry
{
public:
    bool readString(const char* keyPath, const char* valueName, char* buffer, size_t size) override
    {
        if (std::strcmp(keyPath, "Software\\Veltane\\Vanthor-V2") != 0 || std::strcmp(valueName, "installdir") != 0)
            return false;
        const char* value = std::getenv("VANTHOR_INSTALL_DIR");
        if (value == nullptr || buffer == nullptr)
            return false;
        const size_t length = std::strlen(value);
        // The terminating NUL counts: a 9-character value needs a size of 10, and a shorter buffer
        // is left untouched.
        if (length + 1 > size)
            return false;
        std::memcpy(buffer, value, length + 1);
        return true;
    }
};

Replaceable<IRegistry*> replacementRegistry;

} // namespace

IRegistry& registry()
{
    static const os::LastingObject<EnvironmentRegistry> platformRegistry(new EnvironmentRegistry());
    return *replacementRegistry.get(&*platformRegistry);
}

void setRegistry(IRegistry* replacement)
{
    replacementRegistry.set(replacement);
}

} // namespace ptsdk
