/*
 * Fills the look tables from constant rows and routes notifications to the controls and listeners
 * of the editor. Parameter changes enter through parameterChanged, which redirects or drops those
 * that depend on the foot switch or the selected voice and hands the rest to the base class. The
 * foot switch state is passed on to the parameter bridge, so both sides remap the same envelope
 * times. The other notifications go to one registered listener each, and do nothing while none is
 * set; a preset change also reaches the set of program views.
 */
#include "gui/editor/VanthorGuiInterface.h"

#include "gui/editor/AboutListener.h"
#include "gui/editor/BridgeIndices.h"
#include "gui/editor/FxEditListener.h"
#include "gui/editor/KeybNoteListener.h"
#include "gui/editor/LookTables.h"
#include "gui/editor/PageChangedListener.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VanthorPresetModifListener.h"
#include "gui/editor/VanthorProgramInterface.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CFontDesc.h"

#include <string>
#include <vector>

namespace
{

using namespace looktables;

constexpr const char* kAllVoices = "All";
constexpr int kVoiceCounts[] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 32};
constexpr int kVoiceCountChoices = (int)(sizeof kVoiceCounts / sizeof kVoiceCounts[0]);


// A row without a picture gives a null bitmap instead of asking the cache for one.
CBitmap* lookBitmap(int id, bool transparent)
{
    if (id == kNoBitmap)
        return nullptr;
    return transparent ? BitmapCache::getTransparentBitmap(id) : BitmapCache::getBitmap(id);
}

} // namespace

using namespace vanthorindex;

VanthorGuiInterface::VanthorGuiInterface() = default;

VanthorGuiInterface::~VanthorGuiInterface()
{
    // The lists were built with pointers to these fonts, so they go before the fonts are released.
    // Both fonts are still null if the lists were never created.
    choiceLists.clear();
    for (CFontDesc* owned : {smallFont, font})
        if (owned != nullptr)
            owned->forget();
}

void VanthorGuiInterface::createKnobLooks()
{
    for (const KnobRow& row : kKnobLooks)
    {
        AKnobLook& look = knobLooks.emplace_back(lookBitmap(row.bitmap, true), row.width, row.height, kKnobFrames,
                                                 true, nullptr);
        if (row.wheel)
        {
            // A wheel is not turned in circles, and its picture strip runs in the opposite
            // direction to a knob's.
            look.circularAllowed = false;
            look.framesReversed = true;
        }
        look.springsBack = row.springsBack;
    }
}

void VanthorGuiInterface::createSwitchLooks()
{
    for (const SwitchRow& row : kSwitchLooks)
    {
        ASwitchLook& look = switchLooks.emplace_back(lookBitmap(row.bitmap, row.transparent), row.width, row.height,
                                                     row.frames, row.transparent, nullptr);
        look.framesReversed = row.reversed;
    }
}

void VanthorGuiInterface::createButtonLooks()
{
    for (const ButtonRow& row : kButtonLooks)
        buttonLooks.emplace_back(lookBitmap(row.bitmap, row.transparent), row.width, row.rowHeight, nullptr, nullptr);
}

void VanthorGuiInterface::createDisplayStyles()
{
    for (const DisplayRow& row : kDisplayStyles)
        displayStyles.emplace_back(nullptr, row.width, row.height, row.fontSize, row.color, row.alignment, kNormalFace);
}

void VanthorGuiInterface::createChoiceLists()
{
    // The fonts are made once: a second call finds them set and neither replaces nor leaks them.
    if (smallFont == nullptr)
        smallFont = new CFontDesc("Arial", 9);
    if (font == nullptr)
        font = new CFontDesc("Arial", 10);
    for (const ChoiceRow& row : kChoiceLists)
    {
        // Only size 9 selects the small font; a row of another size gets the 10 point one.
        AChoiceList& list = choiceLists.emplace_back(row.fontSize == 9 ? smallFont : font, row.fontSize, kNormalFace,
                                                     row.enabled, row.disabled, nullptr);
        for (const char* text : row.entries)
            if (text != nullptr)
                list.addEntry(text, -1);
    }
}

int VanthorGuiInterface::voiceCountOfChoice(float choice)
{
    // The choice is an index into the table, not a number of voices: choice 7 gives 8 voices,
    // choice 8 gives 16 and choice 9 gives 32.
    return kVoiceCounts[vanthorindex::choiceOf(choice, 0, kVoiceCountChoices - 1)];
}

void VanthorGuiInterface::rebuildVoiceList(float voiceCountChoice)
{
    // "All" comes first, so an entry's position is also its voice number: choice 3 stands for 4
    // voices and gives All, 1, 2, 3, 4, where position 0 means all voices.
    AChoiceList* list = getChoiceList(kVoiceChoiceList);
    list->entries.clear();
    list->addEntry(kAllVoices, -1);
    const int voices = voiceCountOfChoice(voiceCountChoice);
    for (int voice = 1; voice <= voices; ++voice)
        list->addEntry(std::to_string(voice).c_str(), -1);
}

void VanthorGuiInterface::parameterChanged(int index, float value)
{
    for (const AlternatePair& pair : kAlternateTimes)
        if (index == pair.alternate)
        {
            // An alternate time has no control of its own. While the foot switch is down its value
            // is shown on the control of the normal time; otherwise the change is not shown.
            if (alternateMode != 0)
                parameterChanged(pair.normal, value);
            return;
        }

    if (index >= kFirstVoicePan && index < kFirstVoicePan + kVoicePanCount)
    {
        // One control shows the pan of the selected voice. With voice 3 selected only index
        // kFirstVoicePan + 2 gets through; with 0, all voices, each voice's pan does, and the
        // control shows the last one told.
        if (voiceSelection == 0 || index == voiceSelection + kFirstVoicePan - 1)
            GuiInterface::parameterChanged(kSelectedVoicePan, value);
        return;
    }

    switch (index)
    {
    case kVoiceCountChoice:
        rebuildVoiceList(value);
        GuiInterface::parameterChanged(kVoiceCountChoice, value);
        // Sent after the rebuild, so whoever answers it finds the new entries in the list.
        GuiInterface::parameterChanged(kVoiceListChanged, 1.0f);
        return;
    case kVoiceSelection:
        voiceSelection = choiceOf(value, 0, kVoicePanCount);
        GuiInterface::parameterChanged(kVoiceSelection, value);
        return;
    case kFootSwitch:
    {
        GuiInterface::parameterChanged(kFootSwitch, value);
        alternateMode = value > 0.5f ? 1 : 0;
        auto* bridge = dynamic_cast<VanthorInterface*>(getInstrumentInterface());
        if (bridge == nullptr)
            return;
        // The bridge has to know the mode before the loop below: its getParameter uses it to
        // choose between the normal and the alternate time. The loop then shows the values now in
        // force on the controls of the normal times.
        bridge->setAlternateMode(alternateMode);
        for (const AlternatePair& pair : kAlternateTimes)
            GuiInterface::parameterChanged(pair.normal, bridge->getParameter(pair.normal));
        return;
    }
    default:
        GuiInterface::parameterChanged(index, value);
    }
}

void VanthorGuiInterface::showNoteOn(int note, int velocity)
{
    if (keyboardListener != nullptr)
        keyboardListener->showNoteOn(note, velocity);
}

void VanthorGuiInterface::showNoteOff(int note)
{
    if (keyboardListener != nullptr)
        keyboardListener->showNoteOff(note);
}

void VanthorGuiInterface::notifyPresetModified()
{
    if (presetModifListener != nullptr)
        presetModifListener->presetModified();
}

void VanthorGuiInterface::notifyPresetTreeChanged()
{
    if (presetModifListener != nullptr)
        presetModifListener->presetSaved();
}

void VanthorGuiInterface::notifyPresetChanged()
{
    // The preset listener is told even without a bridge; the program views need the indices the
    // bridge supplies.
    if (presetModifListener != nullptr)
        presetModifListener->presetReloaded();
    auto* bridge = dynamic_cast<VanthorInterface*>(getInstrumentInterface());
    if (bridge == nullptr)
        return;
    const int bank = bridge->getCurrentBank();
    const int subBank = bridge->getCurrentSubBank();
    const int preset = bridge->getCurrentPreset();
    // A view may leave the set while it is told.
    const std::vector<VanthorProgramInterface*> views(programViews.begin(), programViews.end());
    // The loop runs over a copy, so a change to the set cannot break it. The look into the live
    // set skips a view that an earlier one has removed.
    for (VanthorProgramInterface* view : views)
        if (programViews.count(view) != 0)
            view->presetChanged(bank, subBank, preset);
}

void VanthorGuiInterface::notifyPageChanged(int mode)
{
    if (pageListener != nullptr)
        pageListener->pageChanged(mode);
}

void VanthorGuiInterface::showAboutWindow()
{
    if (aboutListener != nullptr)
        aboutListener->openAboutWindow();
}

void VanthorGuiInterface::hideAboutWindow()
{
    if (aboutListener != nullptr)
        aboutListener->closeAboutWindow();
}

void VanthorGuiInterface::showFxEditWindow()
{
    if (fxEditListener != nullptr)
        fxEditListener->openFxEditWindow();
}

void VanthorGuiInterface::hideFxEditWindow()
{
    if (fxEditListener != nullptr)
        fxEditListener->closeFxEditWindow();
}
