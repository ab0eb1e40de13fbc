#pragma once

#include <string>

// One parameter of a preset in a transfer tree: a key text and a value text of at most 255
// characters each.
class PresetParam
{
public:
    static constexpr std::size_t kMaxLength = 255;

    PresetParam() = default;
    // Keeps both texts only when each fits; otherwise both stay empty.
    PresetParam(const char* key, const char* value);

    int setKey(const char* text);
    int setValue(const char* text);
    const std::string& getKey() const { return key_; }
    const std::string& getValue() const { return value_; }

private:
    std::string key_;
    std::string value_;
};
