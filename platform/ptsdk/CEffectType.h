#pragma once

#include "platform/ptsdk/PlugInHost.h"

#include <string>
#include <vector>

class CEffectProcess;

// One effect type of a plug-in group: two ids and a category, its names, attributes and their
// values, stem formats and page tables; it makes the process of each insert. Every description
// call is kept, in order, as a line of the description log.
class CEffectType : public ptsdk::IEffectTypeHost
{
public:
    // The attribute that defining the stem formats adds.
    static constexpr int32_t kStemFormatsAttribute = 29;

    CEffectType(ptsdk::OSType typeID, ptsdk::OSType secondTypeID, int32_t category);
    ~CEffectType() override;

    // Names, longest first, separated by '\n'.
    void DefineTypeNames(const char* names);
    void AddAttribute(int32_t attribute);
    // The value of every attribute, or of one.
    void SetAttributeValue(int32_t value);
    void SetAttributeValue(int32_t attribute, int32_t value);
    void DefineStemFormats(int32_t input, int32_t output, int32_t third);
    void DefinePageTableName(const char* name);

    // The library asks the type for the process of a new insert; none when it cannot be made.
    virtual CEffectProcess* CreateProcess()
    {
        return nullptr;
    }

    // The first name, length-prefixed, in kPascalNameSize bytes.
    void GetPascalName(unsigned char* pascalName) const;

    const std::vector<std::string>& GetDescriptionLog() const
    {
        return descriptionLog;
    }
    const std::vector<int32_t>& GetAttributes() const
    {
        return attributes;
    }

    // IEffectTypeHost
    ptsdk::OSType getTypeID() final
    {
        return typeID;
    }
    ptsdk::OSType getSecondTypeID() final
    {
        return secondTypeID;
    }
    int32_t getCategory() final
    {
        return category;
    }
    void getNames(char* text, int32_t size) final;
    int32_t createInsert(int32_t inputs, int32_t outputs, ptsdk::IEffectProcessHost** insert) final;

private:
    void log(std::string line);

    ptsdk::OSType typeID;
    ptsdk::OSType secondTypeID;
    int32_t category;
    std::string names;
    std::vector<int32_t> attributes;
    std::vector<std::string> descriptionLog;
};
