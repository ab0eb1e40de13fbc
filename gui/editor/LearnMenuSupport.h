#pragma once

#include "platform/vstgui/CColor.h"
#include "platform/vstgui/CRect.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CControl;
class CControlListener;
class COnOffButton;
class COptionMenu;
class CViewContainer;
class ControlManager;
class LearnMenuSupportListener;

// The toolbar's MIDI-learn controls: the learn on/off button and the menu of control-map
// configurations (new, save as, delete, and one entry per stored configuration, the current one
// ticked). Both are views of the toolbar, which hands their changes back here.
class LearnMenuSupport
{
public:
    explicit LearnMenuSupport(LearnMenuSupportListener* listener);

    // Makes the menu and the button, adds both to the toolbar (which owns them from then on)
    // and fills the menu from the manager.
    void createControls(const CRect& menuRect, const CRect& buttonRect, CControlListener* controlListener,
                        CViewContainer* toolbar, ControlManager* manager);
    void rebuildConfigMenu(ControlManager* manager);
    // The editor's idle: the menu is rebuilt when the configurations or the one in use changed
    // elsewhere (the learn window, another instance), unless it is open.
    void idle(ControlManager* manager);
    // A change of the button or the menu, passed on by the toolbar.
    void valueChanged(CControl* control, ControlManager* manager);
    void onConfigMenu(ControlManager* manager);
    // Asks for a configuration's name and returns; saved is told the name when the user chose
    // "Save", unless the toolbar has gone meanwhile.
    void askConfigName(std::function<void(const std::string& name)> saved);

    COptionMenu* getMenu() const { return menu; }
    COnOffButton* getButton() const { return button; }

    static constexpr long kButtonTag = 99000;
    static constexpr long kMenuTag = 99001;
    static constexpr int kMenuBitmap = 99100;
    static constexpr int kMenuPressedBitmap = 99101;
    static constexpr int kButtonBitmap = 99102;
    static constexpr long kMenuStyle = 3073;
    static constexpr CColor kMenuFontColor {203, 188, 169, 255};

    // Entries before the configurations.
    static constexpr int kNewEntry = 0;
    static constexpr int kSaveAsEntry = 1;
    static constexpr int kDeleteEntry = 2;
    static constexpr int kFirstConfigEntry = 4;

    static constexpr const char* kMenuTooltip = "MIDI assignment menu";
    static constexpr const char* kButtonTooltip = "Learn MIDI assignment";
    static constexpr const char* kErrorTitle = "Error";
    static constexpr const char* kLastConfigTitle = "Cannot remove the last configuration";
    static constexpr const char* kLastConfigMessage = "There must be one configuration at least";

private:
    // Each configuration's name, and whether it is the one in use.
    static std::vector<std::pair<std::string, bool>> configEntries(ControlManager* manager);

    // Learning off: the open learn window closes and the button shows it.
    void endLearning(ControlManager* manager);
    void showLearning(bool on);
    void askAndStore(ControlManager* manager, bool saveAs);
    void confirmDelete(ControlManager* manager);

    LearnMenuSupportListener* listener;
    COptionMenu* menu = nullptr;
    COnOffButton* button = nullptr;
    CViewContainer* toolbar = nullptr;
    // What the menu lists, as configEntries gave it at the last rebuild.
    std::vector<std::pair<std::string, bool>> shownEntries;

    JUCE_DECLARE_WEAK_REFERENCEABLE(LearnMenuSupport)
};
