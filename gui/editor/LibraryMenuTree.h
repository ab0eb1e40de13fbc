#pragma once

#include "gui/editor/ToolbarMenu.h"

#include <vector>

class CControlListener;
class VanthorInterface;

// The toolbar's library menus, built as a whole from the library: the bank menu with a sub-bank
// menu per bank and a preset menu per sub-bank, with the entries that create and delete; the
// save-as menu with the same levels for the writable banks. The strip shows the bank menu, the
// current bank's sub-bank menu and the current sub-bank's preset menu as views of their own.
// Every entry keeps the command it was built for, and the menus tick the loaded bank, sub-bank
// and preset and nothing else.
class LibraryMenuTree
{
public:
    static constexpr long kSaveAsTag = 5009;
    static constexpr long kSaveAsSubBanksTag = 5010;
    static constexpr long kSaveAsPresetsTag = 5011;

    explicit LibraryMenuTree(CControlListener* listener) : listener(listener) {}
    ~LibraryMenuTree() { release(); }

    LibraryMenuTree(const LibraryMenuTree&) = delete;
    LibraryMenuTree& operator=(const LibraryMenuTree&) = delete;

    // Forgets the menus of the last build and builds them anew.
    void build(VanthorInterface& bridge);
    void release();

    // The menus the strip shows, in the order it adds them: save-as, bank, sub-bank and preset
    // (the last two null when the current bank or sub-bank has none).
    std::vector<ToolbarMenu*> shownMenus() const { return {saveAsMenu, bankMenu, subBankMenu, presetMenu}; }
    ToolbarMenu* getBankMenu() const { return bankMenu; }
    ToolbarMenu* getSaveAsMenu() const { return saveAsMenu; }
    ToolbarMenu* getSubBankMenu() const { return subBankMenu; }
    ToolbarMenu* getPresetMenu() const { return presetMenu; }

    // Carries out the command of the entry chosen in menu; false when the entry has none or the
    // choice changes nothing (the current preset chosen again).
    static bool runCommand(VanthorInterface& bridge, const ToolbarMenu& menu);

private:
    ToolbarMenu* makeMenu(long tag);

    CControlListener* listener;
    std::vector<ToolbarMenu*> menus;
    ToolbarMenu* bankMenu = nullptr;
    ToolbarMenu* saveAsMenu = nullptr;
    ToolbarMenu* subBankMenu = nullptr;
    ToolbarMenu* presetMenu = nullptr;
};
