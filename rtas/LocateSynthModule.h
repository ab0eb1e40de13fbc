#pragma once

#include "rtas/CModulePath.h"

#include <memory>

// The synthesizer's library: the installation folder that the registry value "installdir" of
// "Software\Veltane\Vanthor-V2" names, followed by the library's file name. Throws CDAEError
// kErrPlugInNotFound when the key or the value is missing, or when the value leaves no room for
// the file name in a module path.
std::unique_ptr<CModulePath> LocateSynthModule();
