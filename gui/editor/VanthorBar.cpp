#include "gui/editor/VanthorBar.h"

#include "gui/editor/ToolbarMenu.h"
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
struct ControlSpec
{
    long tag;
    Kind kind;
    CRect rect;
    int bitmap;
    int pressedBitmap;
    long frameOrStyle;
    const char* tooltip;
    const char* text;
};

constexpr long kSave = 5000;
constexpr long kBankField = 5001;
constexpr long kSubBankField = 5002;
constexpr long kPresetField = 5003;
constexpr long kPreceding = 5006;
constexpr long kNext = 5007;
constexpr long kSaveAs = 5009;
constexpr long kSaveAsSubBanks = 5010;
constexpr long kSaveAsPresets = 5011;
constexpr long kMidiLamp = 5012;
constexpr long kImport = 5013;
constexpr long kExport = 5014;
constexpr long kVan5Mode = 5015;
constexpr long kHybridMode = 5017;
constexpr long kFxSettings = 5018;
constexpr long kBankMenu = 206;
constexpr long kSubBankMenu = 207;
constexpr long kPresetMenu = 208;
constexpr int kChorus = 130;
constexpr int kDelay = 135;
constexpr int kPlayMode = 191;
constexpr int kPolyphony = 192;
constexpr int kMidiChannel = 193;
constexpr int kSoundMap = 221;
constexpr int kSynthMode = 156;

constexpr long kNoTextStyle = 2048;
constexpr long kCheckedStyle = 3073;
constexpr int kTooltipDelayMs = 500;
constexpr int kLampHoldMs = 500;
constexpr size_t kMaxNameLength = 32;
const CColor kFieldText = {255, 255, 255, 255};
const CColor kFieldBack = {41, 39, 40, 255};

// Every control in the order the strip makes them; the library menus (rebuilt with the
// library) follow.
constexpr ControlSpec kControls[] = {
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
    {kPolyphony, Kind::kMenu, {581, 4, 604, 21}, 150, 150, 0, "Polyphony...", nullptr},
    {kPlayMode, Kind::kMenu, {647, 4, 684, 21}, 150, 150, 0, "Play Mode...", nullptr},
    {kVan5Mode, Kind::kKick, {863, 2, 894, 24}, 142, 0, 22, "Activate Vanthor 5 Mode", nullptr},
    {5016, Kind::kKick, {896, 2, 927, 24}, 143, 0, 22, "Activate Vanthor VS Mode", nullptr},
    {kHybridMode, Kind::kKick, {929, 2, 960, 24}, 149, 0, 22, "Activate Vanthor Hybrid Mode", nullptr},
    {kSoundMap, Kind::kOnOff, {968, 2, 1005, 24}, 154, 0, 0, "Open/Close Sound Map Window", nullptr},
    {kChorus, Kind::kOnOff, {698, 2, 735, 24}, 145, 0, 0, "Chorus FX On/Off", nullptr},
    {kDelay, Kind::kOnOff, {737, 2, 774, 24}, 144, 0, 0, "Delay FX On/Off", nullptr},
    {kFxSettings, Kind::kKick, {776, 2, 807, 24}, 153, 0, 22, "Edit FX Settings", nullptr},
};

constexpr ControlSpec kLibraryMenus[] = {
    {kSaveAs, Kind::kMenu, {36, 2, 66, 24}, 130, 131, kNoTextStyle, "Save As...", nullptr},
    {kBankMenu, Kind::kMenu, {76, 4, 87, 21}, 132, 133, kCheckedStyle, "Current Bank", nullptr},
    {kSubBankMenu, Kind::kMenu, {178, 4, 189, 21}, 135, 136, kCheckedStyle, "Current Sub-bank", nullptr},
    {kPresetMenu, Kind::kMenu, {280, 4, 291, 21}, 137, 138, kCheckedStyle, "Current Preset", nullptr},
    {kSaveAsSubBanks, Kind::kMenu, {178, 4, 189, 21}, 135, 135, kNoTextStyle, "Current Sub-bank", nullptr},
    {kSaveAsPresets, Kind::kMenu, {280, 4, 291, 21}, 137, 137, kNoTextStyle, "Current Preset", nullptr},
};

struct FixedMenu
{
    long tag;
    std::vector<const char*> entries;
};

const FixedMenu kFixedMenus[] = {
    {kImport, {"Vanthor-V2 bank", "Van 5 sysex", "Van VS sysex"}},
    {kExport, {"Bank", "Subbank", "Preset"}},
    {kMidiChannel, {"All", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "11", "12", "13", "14", "15", "16"}},
    {kPolyphony, {"1", "2", "3", "4", "5", "6", "7", "8", "16", "32"}},
    {kPlayMode, {"Reset", "Circ", "Low", "High", "Last"}},
};

const ControlSpec& libraryMenuSpec(long tag)
{
    return *std::find_if(std::begin(kLibraryMenus), std::end(kLibraryMenus),
                         [tag](const ControlSpec& spec) { return spec.tag == tag; });
}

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
    createControls();
    bridge->addPresetTreeListener(this);
    gui->setPresetModifListener(this);
}

VanthorBar::~VanthorBar()
{
    destroyWindow();
    bridge->removePresetTreeListener(this);
    gui->setPresetModifListener(nullptr);
    releaseMenus();
    removeAll(true);
    if (tooltips != nullptr)
        tooltips->forget();
}

CControl* VanthorBar::addControl(CControl* control, const char* tooltip)
{
    control->setAttribute(kCViewTooltipAttribute, (long)std::strlen(tooltip) + 1, tooltip);
    addView(control);
    controls.push_back(control);
    return control;
}

void VanthorBar::createControls()
{
    tooltips = new CTooltipSupport(getFrame(), kTooltipDelayMs);
    for (const ControlSpec& spec : kControls)
    {
        CBitmap* bitmap = spec.bitmap != 0 ? BitmapCache::getBitmap(spec.bitmap) : nullptr;
        switch (spec.kind)
        {
        case Kind::kKick:
            addControl(new CKickButton(spec.rect, this, spec.tag, (int)spec.frameOrStyle, bitmap), spec.tooltip);
            break;
        case Kind::kOnOff:
            addControl(new COnOffButton(spec.rect, this, spec.tag, bitmap), spec.tooltip);
            break;
        case Kind::kLamp:
        {
            CControl* lamp = addControl(new CMovieBitmap(spec.rect, this, spec.tag, 2, (int)spec.frameOrStyle, bitmap),
                                        spec.tooltip);
            lamp->setMouseEnabled(false);
            break;
        }
        case Kind::kNameField:
        {
            auto* field = new ToolbarTextEdit(spec.rect, this, spec.tag, spec.text);
            field->setFont(kNormalFontSmall);
            field->setFontColor(kFieldText);
            field->setBackColor(kFieldBack);
            nameFields[spec.tag - kBankField] = field;
            addControl(field, spec.tooltip);
            break;
        }
        case Kind::kMenu:
        {
            auto* menu = new COptionMenu(spec.rect, this, spec.tag, bitmap, BitmapCache::getBitmap(spec.pressedBitmap),
                                         spec.frameOrStyle);
            menu->setFont(kNormalFontSmall);
            menu->setFontColor(kFieldText);
            for (const char* entry : fixedMenu(spec.tag)->entries)
                menu->addEntry(entry);
            addControl(menu, spec.tooltip);
            break;
        }
        }
        // The library menus and the names come right after the name fields.
        if (spec.tag == kPresetField)
        {
            buildPresetMenus();
            refreshNames();
        }
    }
    learnMenu.createControls(CRect {845, 1, 857, 25}, CRect {811, 1, 845, 25}, this, this, bridge->getControlManager());
    for (int tag : {kMidiChannel, kPolyphony, kPlayMode})
        setControlValue(tag, entryOf(tag, bridge->getParameter(tag)));
    setControlValue(kChorus, bridge->getParameter(kChorus) > 0.5f ? 1.0f : 0.0f);
    setControlValue(kDelay, bridge->getParameter(kDelay) > 0.5f ? 1.0f : 0.0f);
    setSoundMapButton(getControl(kSoundMap));
    for (int tag : {kMidiChannel, kPolyphony, kPlayMode, kSoundMap, kDelay, kChorus})
        gui->addReceptor(tag, this);
}

CControl* VanthorBar::getControl(long tag) const
{
    for (CControl* control : controls)
        if (control->getTag() == tag)
            return control;
    switch (tag)
    {
    case kBankMenu:
        return bankMenu;
    case kSaveAs:
        return saveAsMenu;
    case kSubBankMenu:
        return visibleSubBankMenu;
    case kPresetMenu:
        return visiblePresetMenu;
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

ToolbarMenu* VanthorBar::makeMenu(long tag)
{
    const ControlSpec& spec = libraryMenuSpec(tag);
    auto* menu = new ToolbarMenu(spec.rect, this, tag, BitmapCache::getBitmap(spec.bitmap),
                                 BitmapCache::getBitmap(spec.pressedBitmap), spec.frameOrStyle);
    menu->setAttribute(kCViewTooltipAttribute, (long)std::strlen(spec.tooltip) + 1, spec.tooltip);
    menus.push_back(menu);
    return menu;
}

void VanthorBar::releaseMenus()
{
    for (ToolbarMenu* shown : {saveAsMenu, bankMenu, visibleSubBankMenu, visiblePresetMenu})
        if (shown != nullptr)
            removeView(shown, true);
    for (ToolbarMenu* menu : menus)
        menu->forget();
    menus.clear();
    saveAsMenu = bankMenu = visibleSubBankMenu = visiblePresetMenu = nullptr;
}

void VanthorBar::buildPresetMenus()
{
    releaseMenus();
    bankMenu = makeMenu(kBankMenu);
    saveAsMenu = makeMenu(kSaveAs);

    const int banks = bridge->getBankCount();
    const int currentBank = bridge->getCurrentBank();
    const int currentSubBank = bridge->getCurrentSubBank();
    const int currentPreset = bridge->getCurrentPreset();
    const std::string currentPresetName = bridge->getPresetName(currentBank, currentSubBank, currentPreset);
    bool writableSeen = false;
    int writableBanks = 0;
    long currentBankEntry = 0;
    for (int bank = 0; bank < banks; ++bank)
    {
        const bool writable = bridge->isBankWritable(bank);
        const int subBanks = bridge->getSubBankCount(bank);
        ToolbarMenu* subBankMenu = makeMenu(kSubBankMenu);
        ToolbarMenu* saveAsSubBankMenu = writable ? makeMenu(kSaveAsSubBanks) : nullptr;
        for (int subBank = 0; subBank < subBanks; ++subBank)
        {
            const int presets = bridge->getPresetCount(bank, subBank);
            const bool current = bank == currentBank && subBank == currentSubBank;
            ToolbarMenu* presetMenu = makeMenu(kPresetMenu);
            ToolbarMenu* saveAsPresetMenu = writable ? makeMenu(kSaveAsPresets) : nullptr;
            for (int preset = 0; preset < presets; ++preset)
            {
                const std::string name = bridge->getPresetName(bank, subBank, preset);
                presetMenu->addCommand(name, {MenuCommand::kSelectPreset, bank, subBank, preset});
                if (writable)
                    saveAsPresetMenu->addCommand(name, {MenuCommand::kSaveAsPreset, bank, subBank, preset});
            }
            if (writable)
            {
                presetMenu->addSeparator();
                presetMenu->addCommand("New preset ...", {MenuCommand::kNewPreset, bank, subBank, 0});
                saveAsPresetMenu->addSeparator();
                saveAsPresetMenu->addCommand("New preset ...", {MenuCommand::kSaveAsPreset, bank, subBank, presets});
                if (current && presets > 1)
                {
                    presetMenu->addSeparator();
                    presetMenu->addCommand("Delete preset \"" + currentPresetName + "\"",
                                           {MenuCommand::kDeletePreset, bank, subBank, currentPreset});
                }
            }
            if (current)
            {
                presetMenu->setCurrent(currentPreset);
                visiblePresetMenu = presetMenu;
            }
            const std::string subBankName = bridge->getSubBankName(bank, subBank);
            subBankMenu->addMenu(presetMenu, subBankName);
            if (writable)
                saveAsSubBankMenu->addMenu(saveAsPresetMenu, subBankName);
        }
        if (writable)
        {
            subBankMenu->addSeparator();
            subBankMenu->addCommand("New subbank ...", {MenuCommand::kNewSubBank, bank, 0, 0});
            saveAsSubBankMenu->addSeparator();
            saveAsSubBankMenu->addCommand("New subbank ...", {MenuCommand::kSaveAsPreset, bank, subBanks, 0});
            if (bank == currentBank && subBanks > 1)
            {
                subBankMenu->addSeparator();
                subBankMenu->addCommand("Delete sub bank \"" + bridge->getSubBankName(bank, currentSubBank) + "\"",
                                        {MenuCommand::kDeleteSubBank, bank, currentSubBank, 0});
            }
            if (!writableSeen)
                bankMenu->addSeparator();
            writableSeen = true;
            ++writableBanks;
        }
        if (bank + 1 == banks)
            bankMenu->addSeparator();
        const std::string bankName = bridge->getBankName(bank);
        if (bank == currentBank)
        {
            currentBankEntry = bankMenu->getNbEntries();
            subBankMenu->setCurrent(currentSubBank);
            visibleSubBankMenu = subBankMenu;
        }
        bankMenu->addMenu(subBankMenu, bankName);
        if (writable)
            saveAsMenu->addMenu(saveAsSubBankMenu, bankName);
    }
    bankMenu->addSeparator();
    bankMenu->addCommand("New bank ...", {MenuCommand::kNewBank, 0, 0, 0});
    saveAsMenu->addSeparator();
    saveAsMenu->addCommand("New bank ...", {MenuCommand::kSaveAsPreset, banks, 0, 0});
    if (currentBank >= 0 && currentBank < banks && bridge->isBankWritable(currentBank) && writableBanks >= 2)
    {
        bankMenu->addSeparator();
        bankMenu->addCommand("Delete bank \"" + bridge->getBankName(currentBank) + "\"",
                             {MenuCommand::kDeleteBank, currentBank, 0, 0});
    }
    bankMenu->setCurrent(currentBankEntry);

    for (ToolbarMenu* shown : {saveAsMenu, bankMenu, visibleSubBankMenu, visiblePresetMenu})
        if (shown != nullptr)
        {
            shown->remember();
            addView(shown);
        }
}

void VanthorBar::refreshNames()
{
    bridge->getCurrentNames(bankName, subBankName, presetName);
    nameFields[0]->setText(bankName.c_str());
    nameFields[1]->setText(subBankName.c_str());
    nameFields[2]->setText((modified ? "* " + presetName : presetName).c_str());
    for (ToolbarTextEdit* field : nameFields)
        field->invalid();
    setPendingPresetId(SoundMapSupportImpl::encodePresetId(bridge->getCurrentBank(), bridge->getCurrentSubBank(),
                                                           bridge->getCurrentPreset()));
}

void VanthorBar::presetModified()
{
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
    refreshPending = true;
}

void VanthorBar::parameterChanged(int index, float value)
{
    switch (index)
    {
    case kChorus:
    case kDelay:
        setControlValue(index, value);
        break;
    case kPlayMode:
    case kPolyphony:
    case kMidiChannel:
        setControlValue(index, entryOf(index, value));
        break;
    case kSoundMap:
        toggleSoundMapWindow();
        break;
    default:
        break;
    }
}

void VanthorBar::toggleSoundMapWindow()
{
    if (ISoundMapSupport* support = bridge->getSoundMapSupport())
        toggleWindow(*support);
}

void VanthorBar::valueChanged(CControl* control)
{
    const long tag = control->getTag();
    const float value = control->getValue();
    switch (tag)
    {
    case kChorus:
    case kDelay:
    case kPlayMode:
    case kPolyphony:
    case kMidiChannel:
    case kSoundMap:
        bridge->setParameter((int)tag, value);
        break;
    case kBankMenu:
    case kSubBankMenu:
    case kPresetMenu:
    case kSaveAs:
    case kSaveAsSubBanks:
    case kSaveAsPresets:
        if (auto* menu = dynamic_cast<ToolbarMenu*>(control))
            runMenuCommand(*menu);
        break;
    case kSave:
        if (value > 0.5f && bridge->isBankWritable(bridge->getCurrentBank()))
            bridge->saveCurrentPreset();
        break;
    case kBankField:
    case kSubBankField:
    case kPresetField:
        rename(tag, static_cast<CTextEdit*>(control)->getText());
        break;
    case kPreceding:
    case kNext:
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
    case 5016:
    case kHybridMode:
        if (value < 0.5f)
            bridge->setParameter(kSynthMode, (float)(tag - kVan5Mode));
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
    refreshNames();
}

void VanthorBar::closeLearnWindow()
{
    bridge->closeMidiLearnWindow();
}

void VanthorBar::runMenuCommand(ToolbarMenu& menu)
{
    const MenuCommand command = menu.commandAt((long)menu.getValue());
    switch (command.kind)
    {
    case MenuCommand::kNone:
        return;
    case MenuCommand::kSelectPreset:
        if (command.bank == bridge->getCurrentBank() && command.subBank == bridge->getCurrentSubBank()
            && command.preset == bridge->getCurrentPreset())
            return;
        bridge->selectPreset(command.bank, command.subBank, command.preset);
        break;
    case MenuCommand::kNewPreset:
        bridge->createPreset(command.bank, command.subBank);
        break;
    case MenuCommand::kDeletePreset:
        bridge->deletePresetChecked(command.bank, command.subBank, command.preset);
        break;
    case MenuCommand::kNewSubBank:
        bridge->createSubBank(command.bank);
        break;
    case MenuCommand::kDeleteSubBank:
        bridge->deleteSubBankChecked(command.bank, command.subBank);
        break;
    case MenuCommand::kNewBank:
        bridge->createBank();
        break;
    case MenuCommand::kDeleteBank:
        bridge->deleteBankChecked(command.bank);
        break;
    case MenuCommand::kSaveAsPreset:
        bridge->saveAs(command.bank, command.subBank, command.preset);
        break;
    }
    refreshPending = true;
}

VanthorBar::NameCheck VanthorBar::isValidName(const std::string& name)
{
    if (name.size() > kMaxNameLength)
        return kNameTooLong;
    if (name.empty() || !std::all_of(name.begin(), name.end(), isNameCharacter))
        return kNameInvalidCharacters;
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
        return;
    case kNameInvalidCharacters:
        showMessage(kInvalidNameMessage);
        return;
    case kNameValid:
        break;
    }
    std::string names[3];
    bridge->getCurrentNames(names[0], names[1], names[2]);
    names[tag - kBankField] = text;
    bridge->setCurrentNames(names[0].c_str(), names[1].c_str(), names[2].c_str());
    bridge->trySaveCurrentPreset();
    refreshPending = true;
}

void VanthorBar::showMessage(const char* text)
{
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, kRenameTitle, text, "OK");
}

void VanthorBar::updateMidiLamp()
{
    const int64_t now = getTimeMs();
    const bool activity = bridge->takeMidiActivity() != 0;
    if (activity && !lampOn)
    {
        lampOn = true;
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
    if (refreshPending.exchange(false))
    {
        buildPresetMenus();
        refreshNames();
    }
    syncBrowser();
}
