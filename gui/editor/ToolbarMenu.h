#pragma once

#include "platform/vstgui/COptionMenu.h"
#include "presets/EntryKey.h"

#include <string>
#include <vector>

// What one entry of a toolbar library menu does when chosen, and to which entry of the library:
// the preset to select, delete or save over, the sub-bank that gets a new preset or is deleted,
// the bank that gets a new sub-bank or is deleted, keyed when the menu was built, so that a choice
// made after the library changed reaches that entry or nothing.
struct MenuCommand
{
    enum Kind
    {
        kNone,
        kSelectPreset,
        kNewPreset,
        kDeletePreset,
        kNewSubBank,
        kDeleteSubBank,
        kNewBank,
        kDeleteBank,
        kSaveAsPreset,
    };

    Kind kind = kNone;
    EntryKey entry;
};

// An option menu of the toolbar's library menus. Every entry keeps the command it was built
// for, so a choice is carried out by what the entry is rather than by where it sits. No entry is
// current until one is set, so a menu that holds none of the loaded entries ticks nothing.
class ToolbarMenu : public COptionMenu
{
public:
    ToolbarMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                CBitmap* backgroundWhenOpen, long style);

    void addCommand(const std::string& text, const MenuCommand& command);
    void addSeparator();
    void addMenu(ToolbarMenu* menu, const std::string& title);
    MenuCommand commandAt(long index) const;

private:
    std::vector<MenuCommand> commands;
};
