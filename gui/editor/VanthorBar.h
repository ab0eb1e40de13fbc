#pragma once

#include "gui/editor/LearnMenuSupport.h"
#include "gui/editor/LibraryMenuTree.h"
#include "gui/editor/LearnMenuSupportListener.h"
#include "gui/editor/PageChangedListener.h"
#include "gui/editor/SMToolbarSupport.h"
#include "gui/editor/VanthorPresetModifListener.h"
#include "gui/framework/AParameterReceptor.h"
#include "platform/vstgui/CControlListener.h"
#include "platform/vstgui/CViewContainer.h"
#include "presets/PresetTreeListener.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CControl;
class CTooltipSupport;
class ToolbarTextEdit;
class VanthorGuiInterface;
class VanthorInterface;

// The strip above the instrument panel: the current bank, sub-bank and preset with their
// menus, saving, import and export, the MIDI channel, polyphony and play mode, the MIDI lamp,
// the effect switches, the synth modes and the Sound MAP button. Every library command goes
// through the parameter bridge; the menus are rebuilt from the library at the next idle after
// any change of it. The preset's name carries the modified mark from the first change of the
// sound after a load or save until the next save or load.
class VanthorBar : public CViewContainer,
                   public CControlListener,
                   public AParameterReceptor,
                   public PresetTreeListener,
                   public VanthorPresetModifListener,
                   public PageChangedListener,
                   public SMToolbarSupport,
                   public LearnMenuSupportListener
{
public:
    static constexpr int kWidth = 1010;
    static constexpr int kHeight = 27;

    // Ways a name typed into a field can fail the name rules.
    enum NameCheck
    {
        kNameValid,
        kNameInvalidCharacters,
        kNameTooLong,
    };

    VanthorBar(const CRect& size, CFrame* parent, CBitmap* background, VanthorInterface* bridge,
               VanthorGuiInterface* gui);
    ~VanthorBar() override;

    void idle();
    void valueChanged(CControl* control) override;

    void parameterChanged(int index, float value) override;
    void setHighlight(float) override {}

    void banksChanged() override { refreshPending = true; }
    void subBanksChanged() override { refreshPending = true; }
    void presetsChanged() override { refreshPending = true; }

    void presetModified() override;
    void presetSaved() override;
    void presetReloaded() override;

    void pageChanged(int) override {}

    void closeLearnWindow() override;

    void toggleSoundMapWindow();
    void buildPresetMenus();
    void refreshNames();

    // Valid names have 1 to 31 of the characters A-Z, a-z, 0-9, & ( ) + - . _
    static NameCheck isValidName(const std::string& name);

    // The control of a tag (the visible one for the library menus), or null.
    CControl* getControl(long tag) const;
    LearnMenuSupport& getLearnMenu() { return learnMenu; }
    ToolbarMenu* getSaveAsMenu() const { return libraryMenus.getSaveAsMenu(); }
    ToolbarMenu* getBankMenu() const { return libraryMenus.getBankMenu(); }
    bool isModified() const { return modified; }

    static constexpr const char* kRenameTitle = "Unable to rename";
    static constexpr const char* kInvalidNameMessage = "This name contains invalid characters";
    static constexpr const char* kFactoryRenameMessage = "You cannot rename factory presets";
    static constexpr const char* kNameTakenMessage = "This name is already taken. Please choose another one.";

protected:
    // Tells the user why a rename was refused.
    virtual void showMessage(const char* text);

private:
    void createControls();
    CControl* addControl(CControl* control, const char* tooltip);
    void removeLibraryMenus();
    void rename(long tag, const std::string& text);
    void updateMidiLamp();
    void setControlValue(long tag, float value);

    VanthorInterface* bridge;
    VanthorGuiInterface* gui;
    CTooltipSupport* tooltips = nullptr;
    bool modified = false;
    std::atomic<bool> refreshPending {false};
    std::string bankName;
    std::string subBankName;
    std::string presetName;
    std::vector<CControl*> controls;
    ToolbarTextEdit* nameFields[3] = {};
    bool lampOn = false;
    int64_t lampOffTime = 0;

    LearnMenuSupport learnMenu {this};
    LibraryMenuTree libraryMenus {this};
};
