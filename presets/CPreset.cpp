/*
 * Holds a preset's name, location and owned lists in memory, without touching the disk. Lookups by
 * index answer null outside the list, so a caller may probe an index first.
 */
#include "presets/CPreset.h"

int CPreset::setName(const std::string& text)
{
    name_ = text;
    return 0;
}

void CPreset::setRealLocation(int bank, int subBank, int preset)
{
    realBank_ = bank;
    realSubBank_ = subBank;
    realPreset_ = preset;
}

void CPreset::addParam(PresetParam* param)
{
    if (param != nullptr)
        params_.emplace_back(param);
}

PresetParam* CPreset::getParam(int index) const
{
    if (index < 0 || index >= getNumParams())
        return nullptr;
    return params_[static_cast<std::size_t>(index)].get();
}

// The split is at the first '=', so "a=b=c" gives key "a" and value "b=c". A repeated key also
// answers 0, so the result does not tell whether the value was stored.
int CPreset::addAttribute(const std::string& text)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos)
        return -1;

    const std::string key = text.substr(0, equals);
    for (const auto& attribute : attributes_)
        if (attribute->getKey() == key)
            return 0;

    auto attribute = std::make_unique<PresetAttribute>();
    attribute->setKey(key);
    attribute->setValue(text.substr(equals + 1));
    attributes_.push_back(std::move(attribute));
    return 0;
}

PresetAttribute* CPreset::getAttribute(int index) const
{
    if (index < 0 || index >= getNumAttributes())
        return nullptr;
    return attributes_[static_cast<std::size_t>(index)].get();
}

void CPreset::clearAttributes()
{
    attributes_.clear();
}
