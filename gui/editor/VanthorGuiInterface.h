#pragma once

#include "gui/framework/GuiInterface.h"

#include <set>

class AboutListener;
class CFontDesc;
class FxEditListener;
class KeybNoteListener;
class PageChangedListener;
class VanthorPresetModifListener;
class VanthorProgramInterface;

// The instrument's look tables and notification relays. Fills the knob, switch and button looks,
// the text styles and the choice lists the panels build from; remaps a few notifications before
// they reach the bound controls (alternate envelope times while the foot switch is down, the
// pan of the selected voice, the voice list); and passes events between objects that do not know
// each other: notes to the on-screen keyboard, preset changes to the toolbar and the program
// views, window requests to the main panel.
class VanthorGuiInterface : public GuiInterface
{
public:
    // The choice list of the voice selection.
    static constexpr int kVoiceChoiceList = 8;

    VanthorGuiInterface();
    ~VanthorGuiInterface() override;

    void createKnobLooks() override;
    void createSwitchLooks() override;
    void createButtonLooks() override;
    void createDisplayStyles() override;
    void createChoiceLists() override;
    void parameterChanged(int index, float value) override;

    void setPresetModifListener(VanthorPresetModifListener* listener) { presetModifListener = listener; }
    void setKeyboardListener(KeybNoteListener* listener) { keyboardListener = listener; }
    KeybNoteListener* getKeyboardListener() const { return keyboardListener; }
    void setPageListener(PageChangedListener* listener) { pageListener = listener; }
    void setAboutListener(AboutListener* listener) { aboutListener = listener; }
    void setFxEditListener(FxEditListener* listener) { fxEditListener = listener; }
    void addProgramView(VanthorProgramInterface* view) { programViews.insert(view); }
    void removeProgramView(VanthorProgramInterface* view) { programViews.erase(view); }

    void showNoteOn(int note, int velocity);
    void showNoteOff(int note);
    void notifyPresetModified();
    void notifyPresetTreeChanged();
    // The toolbar, then every program view with the current bank, sub-bank and preset.
    void notifyPresetChanged();
    void notifyPageChanged(int mode);
    void showAboutWindow();
    void hideAboutWindow();
    void showFxEditWindow();
    void hideFxEditWindow();

    // Voices of the voice-count choices 0..9; a choice outside them counts as the nearest.
    static int voiceCountOfChoice(float choice);

private:
    void rebuildVoiceList(float voiceCountChoice);

    VanthorPresetModifListener* presetModifListener = nullptr;
    KeybNoteListener* keyboardListener = nullptr;
    PageChangedListener* pageListener = nullptr;
    AboutListener* aboutListener = nullptr;
    FxEditListener* fxEditListener = nullptr;
    std::set<VanthorProgramInterface*> programViews;
    int voiceSelection = 0;
    int alternateMode = 0;
    // The choice lists' fonts, owned here.
    CFontDesc* smallFont = nullptr;
    CFontDesc* font = nullptr;
};
