#pragma once

// Told by the preset database after every change of the preset tree, in registration order.
class PresetTreeListener
{
public:
    virtual ~PresetTreeListener() = default;

    virtual void banksChanged() = 0;
    virtual void subBanksChanged() = 0;
    virtual void presetsChanged() = 0;
};
