#pragma once

#include "platform/ptsdk/CEffectType.h"
#include "platform/ptsdk/PlugInHost.h"

#include <memory>
#include <string>
#include <vector>

// A plug-in file's group: its product and manufacturer, a group attribute, and the effect types
// the plug-in makes when the library asks for them. Every description call is kept, in order,
// as a line of the description log.
class CEffectGroup : public ptsdk::IPlugInGroupHost
{
public:
    CEffectGroup();
    ~CEffectGroup() override;

    // Names, longest first, separated by '\n'.
    void DefineProductNames(const char* names);
    void DefineProductID(ptsdk::OSType id);
    void DefineManufacturerNames(const char* names);
    void DefineManufacturerID(ptsdk::OSType id);
    void SetGroupAttribute(int32_t attribute);

    // The library asks the group to add its effect types.
    virtual void CreateEffectTypes() {}
    // Takes ownership.
    void AddEffectType(CEffectType* type);

    // "Plug-Ins/" manufacturer "/" product "/" product id, with the first of each name.
    std::string GetSettingsPath() const;

    const std::vector<std::string>& GetDescriptionLog() const
    {
        return descriptionLog;
    }
    CEffectType* GetEffectType(int32_t number) const;

    // IPlugInGroupHost
    int32_t createEffectTypes() final;
    int32_t getNumEffectTypes() final
    {
        return (int32_t)types.size();
    }
    ptsdk::IEffectTypeHost* getEffectType(int32_t number) final
    {
        return GetEffectType(number);
    }
    void getManufacturerNames(char* text, int32_t size) final;
    void getProductNames(char* text, int32_t size) final;
    void getSettingsPath(char* text, int32_t size) final;

private:
    void log(std::string line);

    std::string productNames;
    ptsdk::OSType productID = 0;
    std::string manufacturerNames;
    ptsdk::OSType manufacturerID = 0;
    int32_t groupAttribute = 0;
    std::vector<std::unique_ptr<CEffectType>> types;
    std::vector<std::string> descriptionLog;
};
