/*
 * Stores copies of two texts as given, without checks; both are empty until set.
 */
#pragma once

#include <string>

// One "key=value" attribute of a preset.
class PresetAttribute
{
public:
    void setKey(const std::string& text) { key_ = text; }
    void setValue(const std::string& text) { value_ = text; }
    // The reference shows later setKey calls and must not outlive this object.
    const std::string& getKey() const { return key_; }
    const std::string& getValue() const { return value_; }

private:
    std::string key_;
    std::string value_;
};
