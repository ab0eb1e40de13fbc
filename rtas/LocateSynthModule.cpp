/*
 * Builds the synthesizer library's path from a folder read out of the registry into a fixed stack
 * buffer, and turns each failed step into the same exception.
 */
#include "rtas/LocateSynthModule.h"

#include "platform/ptsdk/CDAEError.h"
#include "platform/ptsdk/Registry.h"

namespace
{

constexpr const char* kInstallKey = "Software\\Veltane\\Vanthor-V2";
constexpr const char* kInstallValue = "installdir";
constexpr const char* kSynthFileName = "/Vanthor-V2.so";
constexpr size_t kInstallDirBufferSize = 1000;

} // namespace

std::unique_ptr<CModulePath> LocateSynthModule()
{
    char installDir[kInstallDirBufferSize];
    if (!ptsdk::registry().readString(kInstallKey, kInstallValue, installDir, sizeof installDir))
        throw CDAEError(ptsdk::kErrPlugInNotFound);
    auto path = std::make_unique<CModulePath>();
    // The short circuit keeps the file name from being appended to a path whose assignment failed.
    if (!path->assign(installDir) || !path->append(kSynthFileName))
        throw CDAEError(ptsdk::kErrPlugInNotFound);
    return path;
}
