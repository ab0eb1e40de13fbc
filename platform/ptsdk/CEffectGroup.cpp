/*
 * Keeps a plug-in's description of itself and answers queries from it. Each Define or Set call
 * overwrites its value and appends a line to descriptionLog, so the log also shows repeated calls
 * in order. Texts for the caller go out through copyText with the buffer's size.
 */
#include "platform/ptsdk/CEffectGroup.h"

#include "platform/ptsdk/CDAEError.h"
#include "platform/ptsdk/TextCopy.h"

namespace
{

// Names are separated by newlines; without one, find returns npos and substr takes the whole text.
std::string firstName(const std::string& names)
{
    return names.substr(0, names.find('\n'));
}

} // namespace

CEffectGroup::CEffectGroup() = default;

CEffectGroup::~CEffectGroup() = default;

void CEffectGroup::log(std::string line)
{
    descriptionLog.push_back(std::move(line));
}

void CEffectGroup::DefineProductNames(const char* names)
{
    productNames = names != nullptr ? names : "";
    log("product names " + productNames);
}

void CEffectGroup::DefineProductID(ptsdk::OSType id)
{
    productID = id;
    log("product id " + std::to_string(id));
}

void CEffectGroup::DefineManufacturerNames(const char* names)
{
    manufacturerNames = names != nullptr ? names : "";
    log("manufacturer names " + manufacturerNames);
}

void CEffectGroup::DefineManufacturerID(ptsdk::OSType id)
{
    manufacturerID = id;
    log("manufacturer id " + std::to_string(id));
}

void CEffectGroup::SetGroupAttribute(int32_t attribute)
{
    groupAttribute = attribute;
    log("group attribute " + std::to_string(attribute));
}

void CEffectGroup::AddEffectType(CEffectType* type)
{
    // The group takes ownership; a type's number is its position in the order of adding, from 0.
    types.emplace_back(type);
}

std::string CEffectGroup::GetSettingsPath() const
{
    // Built from the current values on each call: names "Maker\nMk" and "Tool\nTl" with id 7 give
    // "Plug-Ins/Maker/Tool/7".
    return "Plug-Ins/" + firstName(manufacturerNames) + "/" + firstName(productNames) + "/"
           + std::to_string(productID);
}

CEffectType* CEffectGroup::GetEffectType(int32_t number) const
{
    return number >= 0 && number < (int32_t)types.size() ? types[(size_t)number].get() : nullptr;
}

int32_t CEffectGroup::createEffectTypes()
{
    // An exception from CreateEffectTypes becomes an error code here; types added before it stay
    // in the list.
    return ptsdk::answerOf([this] {
        CreateEffectTypes();
        return ptsdk::kNoErr;
    });
}

void CEffectGroup::getManufacturerNames(char* text, int32_t size)
{
    ptsdk::copyText(text, size, manufacturerNames);
}

void CEffectGroup::getProductNames(char* text, int32_t size)
{
    ptsdk::copyText(text, size, productNames);
}

void CEffectGroup::getSettingsPath(char* text, int32_t size)
{
    ptsdk::copyText(text, size, GetSettingsPath());
}
