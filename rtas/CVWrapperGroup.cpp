/*
 * Describes the product to the host and registers its one effect type. CreateEffectTypes finds the
 * library, runs a short-lived linker to read the unique ID, and gives the type that ID, the path
 * and the function that makes inserts.
 */
#include "rtas/CVWrapperGroup.h"

#include "platform/vst/VstAbi.h"
#include "rtas/CEffectTypeRTASWrapped.h"
#include "rtas/CVST2HostLinker.h"
#include "rtas/CVWrapperProcess.h"
#include "rtas/LocateSynthModule.h"

#include <memory>

namespace
{

constexpr const char* kTypeNames = "Vanthor-V2";
constexpr int32_t kTypeAttributes[] = {8, 48, 7};
constexpr int32_t kAttributeValue = 2;
constexpr int32_t kInputStemFormat = 1;
constexpr int32_t kOutputStemFormat = 1;
constexpr int32_t kThirdStemFormat = 0;
constexpr const char* kPageTableName = "MonoPageTables";

} // namespace

CVWrapperGroup::CVWrapperGroup()
{
    DefineProductNames(kProductNames);
    DefineProductID(kProductID);
    DefineManufacturerNames(kManufacturerNames);
    DefineManufacturerID(vst::fourCC('V', 'e', 'l', 't'));
    SetGroupAttribute(kGroupAttribute);
}

void CVWrapperGroup::CreateEffectTypes()
{
    const std::unique_ptr<CModulePath> path = LocateSynthModule();
    auto identity = std::make_unique<CVST2HostLinker>(*path, nullptr);
    auto type = std::make_unique<CEffectTypeRTASWrapped>(identity->getUniqueID(), identity->getUniqueID(),
                                                         kTypeCategory, *path);
    // Closes the instance and unloads the library before the type is described; the type has its
    // own copy of the path, from which each insert loads the library again.
    identity.reset();

    type->DefineTypeNames(kTypeNames);
    for (int32_t attribute : kTypeAttributes)
        type->AddAttribute(attribute);
    type->SetAttributeValue(kAttributeValue);
    type->DefineStemFormats(kInputStemFormat, kOutputStemFormat, kThirdStemFormat);
    type->DefinePageTableName(kPageTableName);
    type->setProcessCreator(&CVWrapperProcess::create);
    // Until this release the unique_ptr frees the type if a step above throws.
    AddEffectType(type.release());
}
