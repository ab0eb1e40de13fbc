/*
 * Builds the bank, sub-bank, preset and save-as menus in one pass over the library and carries out
 * the entry the user picks. build drops the last set of menus, then nests presets in sub-banks and
 * sub-banks in banks, keeping pointers to the current branch for the strip. Command entries are
 * stored with the library entry they act on, so runCommand needs only the menu's value to find its
 * work. It acts through the bridge and does not rebuild the menus itself.
 */
#include "gui/editor/LibraryMenuTree.h"

#include "gui/editor/BridgeIndices.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CView.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace
{

constexpr long kMenuNoTextStyle = 2048;
constexpr long kCheckedStyle = 3073;

// Where a library menu sits in the strip and how it looks.
struct MenuRow
{
    long tag;
    CRect rect;
    int bitmap;
    int pressedBitmap;
    long style;
    const char* tooltip;
};

// The save-as sub-bank and preset rows repeat the rectangles of the plain ones, but have tags of
// their own, so each tag finds exactly one row.
constexpr MenuRow kMenuRows[] = {
    {LibraryMenuTree::kSaveAsTag, {36, 2, 66, 24}, 130, 131, kMenuNoTextStyle, "Save As..."},
    {vanthorindex::kBankSelector, {76, 4, 87, 21}, 132, 133, kCheckedStyle, "Current Bank"},
    {vanthorindex::kSubBankSelector, {178, 4, 189, 21}, 135, 136, kCheckedStyle, "Current Sub-bank"},
    {vanthorindex::kPresetSelector, {280, 4, 291, 21}, 137, 138, kCheckedStyle, "Current Preset"},
    {LibraryMenuTree::kSaveAsSubBanksTag, {178, 4, 189, 21}, 135, 135, kMenuNoTextStyle, "Current Sub-bank"},
    {LibraryMenuTree::kSaveAsPresetsTag, {280, 4, 291, 21}, 137, 137, kMenuNoTextStyle, "Current Preset"},
};

// The tag must have a row in kMenuRows, because the search result is dereferenced as it is; a new
// menu tag needs its row first.
const MenuRow& rowOf(long tag)
{
    return *std::find_if(std::begin(kMenuRows), std::end(kMenuRows), [tag](const MenuRow& row) { return row.tag == tag; });
}

} // namespace

ToolbarMenu* LibraryMenuTree::makeMenu(long tag)
{
    const MenuRow& row = rowOf(tag);
    auto* menu = new ToolbarMenu(row.rect, listener, tag, BitmapCache::getBitmap(row.bitmap),
                                 BitmapCache::getBitmap(row.pressedBitmap), row.style);
    // The length counts the terminating zero, hence the + 1.
    menu->setAttribute(kCViewTooltipAttribute, (long)std::strlen(row.tooltip) + 1, row.tooltip);
    // Submenus are listed here as well as the shown menus, so release reaches each menu that was
    // made.
    menus.push_back(menu);
    return menu;
}

// Drops this object's hold on every listed menu. Clearing the list keeps a second call, such as
// the destructor's after an explicit release, from forgetting them twice, and the four pointers
// are null until the next build.
void LibraryMenuTree::release()
{
    for (ToolbarMenu* menu : menus)
        menu->forget();
    menus.clear();
    saveAsMenu = bankMenu = subBankMenu = presetMenu = nullptr;
}

void LibraryMenuTree::build(VanthorInterface& bridge)
{
    release();
    bankMenu = makeMenu(vanthorindex::kBankSelector);
    saveAsMenu = makeMenu(kSaveAsTag);

    const int banks = bridge.getBankCount();
    const int currentBank = bridge.getCurrentBank();
    const int currentSubBank = bridge.getCurrentSubBank();
    const int currentPreset = bridge.getCurrentPreset();
    const std::string currentPresetName = bridge.getPresetName(currentBank, currentSubBank, currentPreset);
    bool writableSeen = false;
    int writableBanks = 0;
    // Stays -1 when the current bank is not among the banks, so that no index of another bank
    // reaches setCurrent.
    long currentBankEntry = -1;
    for (int bank = 0; bank < banks; ++bank)
    {
        const bool writable = bridge.isBankWritable(bank);
        const int subBanks = bridge.getSubBankCount(bank);
        ToolbarMenu* bankSubBanks = makeMenu(vanthorindex::kSubBankSelector);
        // Null for a read-only bank; every later use is therefore behind the same writable test.
        ToolbarMenu* saveAsSubBanks = writable ? makeMenu(kSaveAsSubBanksTag) : nullptr;
        for (int subBank = 0; subBank < subBanks; ++subBank)
        {
            const int presets = bridge.getPresetCount(bank, subBank);
            const bool current = bank == currentBank && subBank == currentSubBank;
            ToolbarMenu* subBankPresets = makeMenu(vanthorindex::kPresetSelector);
            ToolbarMenu* saveAsPresets = writable ? makeMenu(kSaveAsPresetsTag) : nullptr;
            for (int preset = 0; preset < presets; ++preset)
            {
                const std::string name = bridge.getPresetName(bank, subBank, preset);
                const EntryKey entry = bridge.entryAt(bank, subBank, preset);
                subBankPresets->addCommand(name, {MenuCommand::kSelectPreset, entry});
                if (writable)
                    saveAsPresets->addCommand(name, {MenuCommand::kSaveAsPreset, entry});
            }
            if (writable)
            {
                const MenuCommand newPreset {MenuCommand::kNewPreset, bridge.entryAt(bank, subBank)};
                subBankPresets->addSeparator();
                subBankPresets->addCommand("New preset ...", newPreset);
                saveAsPresets->addSeparator();
                saveAsPresets->addCommand("New preset ...", newPreset);
                // The delete entry appears only in the loaded sub-bank and only while another
                // preset would remain: with one preset there is none, with two there is.
                if (current && presets > 1)
                {
                    subBankPresets->addSeparator();
                    subBankPresets->addCommand("Delete preset \"" + currentPresetName + "\"",
                                               {MenuCommand::kDeletePreset, bridge.entryAt(bank, subBank, currentPreset)});
                }
            }
            if (current)
            {
                // The presets were added first, ahead of separators and commands, so the preset
                // index is also the entry index.
                subBankPresets->setCurrent(currentPreset);
                presetMenu = subBankPresets;
            }
            const std::string subBankName = bridge.getSubBankName(bank, subBank);
            bankSubBanks->addMenu(subBankPresets, subBankName);
            if (writable)
                saveAsSubBanks->addMenu(saveAsPresets, subBankName);
        }
        if (writable)
        {
            const MenuCommand newSubBank {MenuCommand::kNewSubBank, bridge.entryAt(bank)};
            bankSubBanks->addSeparator();
            bankSubBanks->addCommand("New subbank ...", newSubBank);
            saveAsSubBanks->addSeparator();
            saveAsSubBanks->addCommand("New subbank ...", newSubBank);
            // As with presets, the last sub-bank of a bank gets no delete entry.
            if (bank == currentBank && subBanks > 1)
            {
                bankSubBanks->addSeparator();
                bankSubBanks->addCommand("Delete sub bank \"" + bridge.getSubBankName(bank, currentSubBank) + "\"",
                                         {MenuCommand::kDeleteSubBank, bridge.entryAt(bank, currentSubBank)});
            }
            // Only the first writable bank gets this separator, which sets it off from the banks
            // before it.
            if (!writableSeen)
                bankMenu->addSeparator();
            writableSeen = true;
            ++writableBanks;
        }
        if (bank + 1 == banks)
            bankMenu->addSeparator();
        const std::string bankName = bridge.getBankName(bank);
        if (bank == currentBank)
        {
            // Separators take up entries, so the bank index cannot serve as the entry index. With
            // two read-only banks followed by two writable ones, the entries are 0, 1, separator,
            // 3, separator, 5, and bank 3 is ticked at entry 5. The count must be read after the
            // separators and before addMenu.
            currentBankEntry = bankMenu->getNbEntries();
            bankSubBanks->setCurrent(currentSubBank);
            subBankMenu = bankSubBanks;
        }
        bankMenu->addMenu(bankSubBanks, bankName);
        if (writable)
            saveAsMenu->addMenu(saveAsSubBanks, bankName);
    }
    bankMenu->addSeparator();
    bankMenu->addCommand("New bank ...", {MenuCommand::kNewBank});
    saveAsMenu->addSeparator();
    saveAsMenu->addCommand("New bank ...", {MenuCommand::kNewBank});
    // The range is tested before the bridge is asked about the bank. Two writable banks are
    // required so that one is left to save into after the deletion.
    if (currentBank >= 0 && currentBank < banks && bridge.isBankWritable(currentBank) && writableBanks >= 2)
    {
        bankMenu->addSeparator();
        bankMenu->addCommand("Delete bank \"" + bridge.getBankName(currentBank) + "\"",
                             {MenuCommand::kDeleteBank, bridge.entryAt(currentBank)});
    }
    bankMenu->setCurrent(currentBankEntry);
}

// Takes the menu's value as the index of the chosen entry and hands that entry's stored command to
// the bridge. True means that the bridge was called, not that the user went through with the
// change.
bool LibraryMenuTree::runCommand(VanthorInterface& bridge, const ToolbarMenu& menu)
{
    const MenuCommand command = menu.commandAt((long)menu.getValue());
    switch (command.kind)
    {
    case MenuCommand::kNone:
        return false;
    case MenuCommand::kSelectPreset:
        // The loaded preset is looked up now rather than at build time, so choosing it again does
        // not load it a second time.
        if (command.entry
            == bridge.entryAt(bridge.getCurrentBank(), bridge.getCurrentSubBank(), bridge.getCurrentPreset()))
            return false;
        bridge.selectEntry(command.entry);
        break;
    case MenuCommand::kNewPreset:
        bridge.createPreset(command.entry);
        break;
    case MenuCommand::kDeletePreset:
        bridge.deletePresetChecked(command.entry);
        break;
    case MenuCommand::kNewSubBank:
        bridge.createSubBank(command.entry);
        break;
    case MenuCommand::kDeleteSubBank:
        bridge.deleteSubBankChecked(command.entry);
        break;
    case MenuCommand::kNewBank:
        bridge.createBank();
        break;
    case MenuCommand::kDeleteBank:
        bridge.deleteBankChecked(command.entry);
        break;
    case MenuCommand::kSaveAsPreset:
        bridge.saveAs(command.entry);
        break;
    }
    return true;
}
