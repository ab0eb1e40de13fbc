/*
 * Builds the toolbar from a constant table of controls and keeps it in step with the plug-in. What
 * the user does arrives in valueChanged(), which picks a bridge or editor call by the control's
 * tag and then shows the current names again. Parameter changes come back through
 * parameterChanged(), which updates the controls or toggles the sound map window. Work that may
 * alter the library just sets refreshPending, and the next idle() rebuilds the library menus, so
 * idle() has to be called regularly. It also times the MIDI lamp and serves the learn menu.
 */
#include "gui/editor/VanthorBar.h"

#include "gui/editor/BridgeIndices.h"
#include "gui/editor/ToolbarTextEdit.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CKickButton.h"
#include "platform/vstgui/CMovieBitmap.h"
#include "platform/vstgui/COnOffButton.h"
#include "platform/vstgui/CTooltipSupport.h"
#include "plugin/GuiUtilities.h"
#include "presets/SoundMapSupportImpl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace
{

enum class Kind
{
    kKick,
    kOnOff,
    kMenu,
    kNameField,
    kLamp,
};

// One control of the strip. For kick buttons and the lamp, frameOrStyle is the height of one
// frame; for menus it is the option-menu style.
struct ControlRow
{
    long tag;
    Kind kind;
    CRect rect;
    // 0 stands for no picture; createControls() then passes a null bitmap.
    int bitmap;
    // Read for menus only, as is text for name fields only; other rows leave them 0 or null.
    int pressedBitmap;
    long frameOrStyle;
    const char* tooltip;
    const char* text;
};

constexpr long kSave = 5000;
// The three name field tags must stay consecutive and in this order: tag - kBankField indexes
// nameFields and the names array in rename(), so kPresetField gives 5003 - 5001 = 2.
constexpr long kBankField = 5001;
constexpr long kSubBankField = 5002;
constexpr long kPresetField = 5003;
constexpr long kPreceding = 5006;
constexpr long kNext = 5007;
constexpr long kMidiLamp = 5012;
constexpr long kImport = 5013;
constexpr long kExport = 5014;
// The three mode tags must stay consecutive too, because their distance from kVan5Mode is the
// value sent for the synth mode: 0, 1 or 2.
constexpr long kVan5Mode = 5015;
constexpr long kVsMode = 5016;
constexpr long kHybridMode = 5017;
constexpr long kFxSettings = 5018;
using vanthorindex::kChorusOn;
using vanthorindex::kDelayOn;
using vanthorindex::kMidiChannel;
using vanthorindex::kPlayMode;
using vanthorindex::kSoundMapWindow;
using vanthorindex::kVoiceCountChoice;

constexpr long kNoTextStyle = 2048;
constexpr int kTooltipDelayMs = 500;
constexpr int kLampHoldMs = 500;
constexpr size_t kMaxNameLength = 32;
const CColor kFieldText = {255, 255, 255, 255};
const CColor kFieldBack = {41, 39, 40, 255};

// Every control in the order the strip makes them; the library menus (rebuilt with the
// library) follow the name fields.
constexpr ControlRow kControls[] = {
    {kSave, Kind::kKick, {3, 2, 33, 24}, 129, 0, 22, "Save", nullptr},
    {kBankField, Kind::kNameField, {87, 4, 167, 21}, 0, 0, 0, "Current Bank", "Bank"},
    {kSubBankField, Kind::kNameField, {189, 4, 269, 21}, 0, 0, 0, "Current Sub-bank", "SubBank"},
    {kPresetField, Kind::kNameField, {291, 4, 381, 21}, 0, 0, 0, "Current Preset", "Preset"},
    {kPreceding, Kind::kKick, {388, 5, 403, 13}, 147, 0, 8, "Preceding preset", nullptr},
    {kNext, Kind::kKick, {388, 13, 403, 21}, 146, 0, 8, "Next preset", nullptr},
    {kMidiLamp, Kind::kLamp, {541, 8, 551, 18}, 148, 0, 10, "Midi Channel...", nullptr},
    {kImport, Kind::kMenu, {417, 2, 447, 24}, 151, 152, kNoTextStyle, "Import Bank/Van 5 Sysex/Van VS Sysex...", nullptr},
    {kExport, Kind::kMenu, {446, 2, 476, 24}, 140, 141, kNoTextStyle, "Export Bank/Subbank/Preset...", nullptr},
    {kMidiChannel, Kind::kMenu, {511, 4, 534, 21}, 150, 150, 0, "Midi Channel...", nullptr},
    {kVoiceCountChoice, Kind::kMenu, {581, 4, 604, 21}, 150, 150, 0, "Polyphony...", nullptr},
    {kPlayMode, Kind::kMenu, {647, 4, 684, 21}, 150, 150, 0, "Play Mode...", nullptr},
    {kVan5Mode, Kind::kKick, {863, 2, 894, 24}, 142, 0, 22, "Activate Vanthor 5 Mode", nullptr},
    {kVsMode, Kind::kKick, {896, 2, 927, 24}, 143, 0, 22, "Activate Vanthor VS Mode", nullptr},
    {kHybridMode, Kind::kKick, {929, 2, 960, 24}, 149, 0, 22, "Activate Vanthor Hybrid Mode", nullptr},
    {kSoundMapWindow, Kind::kOnOff, {968, 2, 1005, 24}, 154, 0, 0, "Open/Close Sound Map Window", nullptr},
    {kChorusOn, Kind::kOnOff, {698, 2, 735, 24}, 145, 0, 0, "Chorus FX On/Off", nullptr},
    {kDelayOn, Kind::kOnOff, {737, 2, 774, 24}, 144, 0, 0, "Delay FX On/Off", nullptr},
    {kFxSettings, Kind::kKick, {776, 2, 807, 24}, 153, 0, 22, "Edit FX Settings", nullptr},
};

struct FixedMenu
{
    long tag;
    std::span<const char* const> entries;
};

// Constant data only: the host's thread may still draw the toolbar while a host exits with the
// editor open.
constexpr const char* kImportEntries[] = {"Vanthor-V2 bank", "Van 5 sysex", "Van VS sysex"};
// The position of an entry is the value its menu reports, so the order here has to match the entry
// tests in valueChanged().
constexpr const char* kExportEntries[] = {"Bank", "Subbank", "Preset"};
constexpr const char* kMidiChannelEntries[] = {"All", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8",
                                               " 9", "10", "11", "12", "13", "14", "15", "16"};
constexpr const char* kVoiceCountEntries[] = {"1", "2", "3", "4", "5", "6", "7", "8", "16", "32"};
constexpr const char* kPlayModeEntries[] = {"Reset", "Circ", "Low", "High", "Last"};

// Each kMenu row of kControls needs a row here, since createControls() reads the entries of the
// menu it looks up without testing for null.
constexpr FixedMenu kFixedMenus[] = {
    {kImport, kImportEntries},
    {kExport, kExportEntries},
    {kMidiChannel, kMidiChannelEntries},
    {kVoiceCountChoice, kVoiceCountEntries},
    {kPlayMode, kPlayModeEntries},
};

const FixedMenu* fixedMenu(long tag)
{
    for (const FixedMenu& menu : kFixedMenus)
        if (menu.tag == tag)
            return &menu;
    return nullptr;
}

// The entry a parameter value picks in a fixed menu: its integer part, kept to the entries.
float entryOf(long tag, float value)
{
    const FixedMenu* menu = fixedMenu(tag);
    const int last = menu != nullptr ? (int)menu->entries.size() - 1 : 0;
    // The inner clamp keeps the float within int range before the cast, and the outer one limits
    // it to real entries. With the five play modes last is 4: 2.7 gives 2, 9.0 becomes 5.0 and
    // then 4, and -3.0 becomes -1.0 and then 0. NaN and infinity give 0.
    return std::isfinite(value) ? (float)std::clamp((int)std::clamp(value, -1.0f, (float)last + 1.0f), 0, last) : 0.0f;
}

bool isNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
           || std::strchr("&()+-._", c) != nullptr;
}

} // namespace

VanthorBar::VanthorBar(const CRect& size, CFrame* parent, CBitmap* background, VanthorInterface* bridge,
                       VanthorGuiInterface* gui)
    : CViewContainer(size, parent, background), bridge(bridge), gui(gui)
{
    // The controls come before the registrations below, because presetModified() leads to
    // refreshNames(), which writes through the name field pointers set here.
    createControls();
    bridge->addPresetTreeListener(this);
    gui->setPresetModifListener(this);
}

VanthorBar::~VanthorBar()
{
    destroyWindow();
    // Both listeners are withdrawn before the views go, so that no preset notification reaches a
    // name field that has been removed.
    bridge->removePresetTreeListener(this);
    gui->setPresetModifListener(nullptr);
    removeLibraryMenus();
    removeAll(true);
    if (tooltips != nullptr)
        tooltips->forget();
}

CControl* VanthorBar::addControl(CControl* control, const char* tooltip)
{
    // The size counts the terminating zero, so "Save" is stored as 5 bytes.
    control->setAttribute(kCViewTooltipAttribute, (long)std::strlen(tooltip) + 1, tooltip);
    addView(control);
    controls.push_back(control);
    return control;
}

void VanthorBar::createControls()
{
    tooltips = new CTooltipSupport(getFrame(), kTooltipDelayMs);
    for (const ControlRow& row : kControls)
    {
        CBitmap* bitmap = row.bitmap != 0 ? BitmapCache::getBitmap(row.bitmap) : nullptr;
        switch (row.kind)
        {
        case Kind::kKick:
            addControl(new CKickButton(row.rect, this, row.tag, (int)row.frameOrStyle, bitmap), row.tooltip);
            break;
        case Kind::kOnOff:
            addControl(new COnOffButton(row.rect, this, row.tag, bitmap), row.tooltip);
            break;
        case Kind::kLamp:
        {
            // Two frames, dark and lit, chosen by the values 0 and 1 that updateMidiLamp() sets.
            CControl* lamp = addControl(new CMovieBitmap(row.rect, this, row.tag, 2, (int)row.frameOrStyle, bitmap),
                                        row.tooltip);
            // The lamp only displays, so it must not take clicks.
            lamp->setMouseEnabled(false);
            break;
        }
        case Kind::kNameField:
        {
            auto* field = new ToolbarTextEdit(row.rect, this, row.tag, row.text);
            field->setFont(kNormalFontSmall);
            field->setFontColor(kFieldText);
            field->setBackColor(kFieldBack);
            nameFields[row.tag - kBankField] = field;
            addControl(field, row.tooltip);
            break;
        }
        case Kind::kMenu:
        {
            auto* menu = new COptionMenu(row.rect, this, row.tag, bitmap, BitmapCache::getBitmap(row.pressedBitmap),
                                         row.frameOrStyle);
            menu->setFont(kNormalFontSmall);
            menu->setFontColor(kFieldText);
            for (const char* entry : fixedMenu(row.tag)->entries)
                menu->addEntry(entry);
            addControl(menu, row.tooltip);
            break;
        }
        }
        // The library menus and the names come right after the name fields.
        if (row.tag == kPresetField)
        {
            // This waits for the preset field's row because refreshNames() writes to all three
            // name fields, and that row makes the last of them.
            buildPresetMenus();
            refreshNames();
        }
    }
    learnMenu.createControls(CRect {845, 1, 857, 25}, CRect {811, 1, 845, 25}, this, this, bridge->getControlManager());
    // The controls start from the bridge's current values; later changes come in through the
    // receptors added below.
    for (int tag : {kMidiChannel, kVoiceCountChoice, kPlayMode})
        setControlValue(tag, entryOf(tag, bridge->getParameter(tag)));
    setControlValue(kChorusOn, bridge->getParameter(kChorusOn) > 0.5f ? 1.0f : 0.0f);
    setControlValue(kDelayOn, bridge->getParameter(kDelayOn) > 0.5f ? 1.0f : 0.0f);
    setSoundMapButton(getControl(kSoundMapWindow));
    for (int tag : {kMidiChannel, kVoiceCountChoice, kPlayMode, kSoundMapWindow, kDelayOn, kChorusOn})
        gui->addReceptor(tag, this);
}

// The fixed controls are searched first. The library menus are not in that list because every
// rebuild replaces them, so they are asked for afresh from libraryMenus on each call.
CControl* VanthorBar::getControl(long tag) const
{
    for (CControl* control : controls)
        if (control->getTag() == tag)
            return control;
    switch (tag)
    {
    case vanthorindex::kBankSelector:
        return libraryMenus.getBankMenu();
    case LibraryMenuTree::kSaveAsTag:
        return libraryMenus.getSaveAsMenu();
    case vanthorindex::kSubBankSelector:
        return libraryMenus.getSubBankMenu();
    case vanthorindex::kPresetSelector:
        return libraryMenus.getPresetMenu();
    default:
        return nullptr;
    }
}

void VanthorBar::setControlValue(long tag, float value)
{
    if (CControl* control = getControl(tag))
    {
        control->setValue(value);
        control->invalid();
    }
}

void VanthorBar::removeLibraryMenus()
{
    // Taking the menus out of the view comes before release(), after which libraryMenus is no
    // longer asked for them.
    for (ToolbarMenu* shown : libraryMenus.shownMenus())
        if (shown != nullptr)
            removeView(shown, true);
    libraryMenus.release();
}

void VanthorBar::buildPresetMenus()
{
    removeLibraryMenus();
    libraryMenus.build(*bridge);
    for (ToolbarMenu* shown : libraryMenus.shownMenus())
        if (shown != nullptr)
        {
            // The extra reference is for the container, which gives it up in removeView(shown,
            // true); libraryMenus can then still hold the menu until its release().
            shown->remember();
            addView(shown);
        }
}

void VanthorBar::refreshNames()
{
    bridge->getCurrentNames(bankName, subBankName, presetName);
    nameFields[0]->showName(bankName, false);
    nameFields[1]->showName(subBankName, false);
    // Only the preset field gets the modified mark; the bank and sub-bank are shown plain.
    nameFields[2]->showName(presetName, modified);
    for (ToolbarTextEdit* field : nameFields)
        field->invalid();
    setPendingPresetId(SoundMapSupportImpl::encodePresetId(bridge->getCurrentBank(), bridge->getCurrentSubBank(),
                                                           bridge->getCurrentPreset()));
}

void VanthorBar::presetModified()
{
    // Repeated notifications stop here, so just the first change after a save or load redraws the
    // names.
    if (modified)
        return;
    modified = true;
    refreshNames();
}

void VanthorBar::presetSaved()
{
    if (!modified)
        return;
    modified = false;
    refreshNames();
}

void VanthorBar::presetReloaded()
{
    modified = false;
    // Unlike presetSaved(), which refreshes at once, this leaves both the names and the menus to
    // the next idle().
    refreshPending = true;
}

void VanthorBar::parameterChanged(int index, float value)
{
    switch (index)
    {
    case kChorusOn:
    case kDelayOn:
        setControlValue(index, value);
        break;
    case kPlayMode:
    case kVoiceCountChoice:
    case kMidiChannel:
        setControlValue(index, entryOf(index, value));
        break;
    case kSoundMapWindow:
        // The value is not looked at: any change reported for this index toggles the window.
        toggleSoundMapWindow();
        break;
    default:
        break;
    }
}

void VanthorBar::toggleSoundMapWindow()
{
    // Does nothing when the bridge has no sound map support to offer.
    if (ISoundMapSupport* support = bridge->getSoundMapSupport())
        toggleWindow(*support);
}

void VanthorBar::valueChanged(CControl* control)
{
    const long tag = control->getTag();
    const float value = control->getValue();
    switch (tag)
    {
    case kChorusOn:
    case kDelayOn:
    case kPlayMode:
    case kVoiceCountChoice:
    case kMidiChannel:
    case kSoundMapWindow:
        // The sound map button also just writes its parameter here; the window itself is toggled
        // in parameterChanged().
        bridge->setParameter((int)tag, value);
        break;
    case vanthorindex::kBankSelector:
    case vanthorindex::kSubBankSelector:
    case vanthorindex::kPresetSelector:
    case LibraryMenuTree::kSaveAsTag:
    case LibraryMenuTree::kSaveAsSubBanksTag:
    case LibraryMenuTree::kSaveAsPresetsTag:
        // The rebuild is asked for only when a command ran, and is left to idle() because doing it
        // here would remove the very menu whose callback is still running.
        if (auto* menu = dynamic_cast<ToolbarMenu*>(control); menu != nullptr && LibraryMenuTree::runCommand(*bridge, *menu))
            refreshPending = true;
        break;
    case kSave:
        // The plug-in refuses a factory preset, with words.
        if (value > 0.5f)
            bridge->saveCurrentPreset();
        break;
    case kBankField:
    case kSubBankField:
    case kPresetField:
        rename(tag, static_cast<CTextEdit*>(control)->getText());
        break;
    case kPreceding:
    case kNext:
        // A kick button reports 1 and then 0 for one click. Testing for one of the two values
        // makes the step happen once; the mode and FX buttons below use the 0 instead.
        if (value > 0.5f)
        {
            if (tag == kNext)
                bridge->nextPreset();
            else
                bridge->previousPreset();
            refreshPending = true;
        }
        break;
    case kImport:
    {
        const int entry = (int)value;
        if (entry == 0)
            bridge->importBank();
        else if (entry == 1)
            bridge->importVan5Sysex();
        else if (entry == 2)
            bridge->importVanVsSysex();
        refreshPending = true;
        break;
    }
    case kExport:
    {
        const int entry = (int)value;
        if (entry == 0)
            bridge->exportBank();
        else if (entry == 1)
            bridge->exportSubBank();
        else if (entry == 2)
            bridge->exportPreset();
        break;
    }
    case kVan5Mode:
    case kVsMode:
    case kHybridMode:
        // For kHybridMode the value sent is 5017 - 5015 = 2.
        if (value < 0.5f)
            bridge->setParameter(vanthorindex::kSynthMode, (float)(tag - kVan5Mode));
        break;
    case kFxSettings:
        if (value < 0.5f)
            gui->showFxEditWindow();
        break;
    case LearnMenuSupport::kButtonTag:
    case LearnMenuSupport::kMenuTag:
        learnMenu.valueChanged(control, bridge->getControlManager());
        break;
    default:
        break;
    }
    // Runs after every control. When a rename was refused, this puts the current name back in
    // place of the typed text.
    refreshNames();
}

void VanthorBar::closeLearnWindow()
{
    bridge->closeMidiLearnWindow();
}

VanthorBar::NameCheck VanthorBar::isValidName(const std::string& name)
{
    // Length is tested before content, so 33 or more characters count as too long even if some are
    // invalid.
    if (name.size() > kMaxNameLength)
        return kNameTooLong;
    if (name.empty() || !std::all_of(name.begin(), name.end(), isNameCharacter))
        return kNameInvalidCharacters;
    // Exactly 32 valid characters are still too long, which makes 31 the longest accepted name.
    return name.size() == kMaxNameLength ? kNameTooLong : kNameValid;
}

void VanthorBar::rename(long tag, const std::string& text)
{
    const int bank = bridge->getCurrentBank();
    const int subBank = bridge->getCurrentSubBank();
    if (!bridge->isBankWritable(bank))
    {
        showMessage(kFactoryRenameMessage);
        return;
    }
    // A name has to be unique only at its own level: a sub-bank within the current bank, a preset
    // within the current sub-bank.
    const bool taken = tag == kBankField      ? bridge->bankNameExists(text.c_str())
                       : tag == kSubBankField ? bridge->subBankNameExists(text.c_str(), bank)
                                              : bridge->presetNameExists(text.c_str(), bank, subBank);
    if (taken)
    {
        showMessage(kNameTakenMessage);
        return;
    }
    switch (isValidName(text))
    {
    case kNameTooLong:
        // An overlong name is dropped without a message.
        return;
    case kNameInvalidCharacters:
        showMessage(kInvalidNameMessage);
        return;
    case kNameValid:
        break;
    }
    // Only the level renamed is given: the others keep the names of the entry whose sound is in
    // place, whatever a program change made of it since the field was shown.
    const char* names[3] = {nullptr, nullptr, nullptr};
    // Renaming a sub-bank fills names[1] and leaves the other two null.
    names[tag - kBankField] = text.c_str();
    bridge->setCurrentNames(names[0], names[1], names[2]);
    bridge->trySaveCurrentPreset();
    refreshPending = true;
}

void VanthorBar::showMessage(const char* text)
{
    // Returns at once, without waiting for the user to close the box.
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, kRenameTitle, text, "OK");
}

void VanthorBar::updateMidiLamp()
{
    const int64_t now = getTimeMs();
    const bool activity = bridge->takeMidiActivity() != 0;
    if (activity && !lampOn)
    {
        lampOn = true;
        // Set only when the lamp lights, so further activity does not move it. Lit at 1000 ms, the
        // lamp goes dark at the first idle after 1500 ms that finds no new activity.
        lampOffTime = now + kLampHoldMs;
        setControlValue(kMidiLamp, 1.0f);
    }
    else if (!activity && lampOn && now > lampOffTime)
    {
        lampOn = false;
        setControlValue(kMidiLamp, 0.0f);
    }
}

void VanthorBar::idle()
{
    updateMidiLamp();
    if (bridge->isPresetModified())
        gui->notifyPresetModified();
    // The flag is cleared before the rebuild, so a library change reported during it stays pending
    // for the next pass.
    if (refreshPending.exchange(false))
    {
        buildPresetMenus();
        refreshNames();
    }
    learnMenu.idle(bridge->getControlManager());
    syncBrowser();
}
