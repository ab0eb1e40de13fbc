#pragma once

// Told of changes of the current preset that its name display shows: the toolbar.
class VanthorPresetModifListener
{
public:
    virtual ~VanthorPresetModifListener() = default;

    // The current sound was edited since it was loaded or saved.
    virtual void presetModified() = 0;
    // The preset was saved or the library's names changed: the modified mark goes, the names are
    // read again.
    virtual void presetSaved() = 0;
    // Another preset was loaded: the modified mark goes, the menus follow the library.
    virtual void presetReloaded() = 0;
};
