#pragma once

struct PresetMapRecord;

// What the map view and the preset list ask of the browser that holds them: make a preset the
// current one (loading it and recording it in the history), and close the browser window.
// A caller of closeBrowser touches nothing of the browser afterwards: the window and everything
// in it are gone when the call returns.
class IPresetSelector
{
public:
    virtual ~IPresetSelector() = default;

    virtual void selectPreset(const PresetMapRecord* record) = 0;
    virtual void closeBrowser() = 0;
};
