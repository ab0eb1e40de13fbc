/*
 * Keeps a bank and program selection in step with the current preset. A button press changes the
 * selection and its digit, then reports the combined number to the listeners. Reports of the
 * current preset arrive through presetChanged, which overwrites both digits, and the selection too
 * when the preset is in range.
 */
#include "gui/editor/VanthorProgrammer.h"

#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorProgramListener.h"

#include <algorithm>

VanthorProgrammer::VanthorProgrammer(VanthorGuiInterface* bridge) : bridge(bridge)
{
    setLeftDigit(bank + 1);
    setRightDigit(program + 1);
    // Joining comes after the digits are set, so a report made during the call would not be
    // overwritten.
    if (bridge != nullptr)
        bridge->addProgramView(this);
}

VanthorProgrammer::~VanthorProgrammer()
{
    if (bridge != nullptr)
        bridge->removeProgramView(this);
}

void VanthorProgrammer::addListener(VanthorProgramListener* listener)
{
    listeners.insert(listener);
}

void VanthorProgrammer::removeListener(VanthorProgramListener* listener)
{
    listeners.erase(listener);
}

void VanthorProgrammer::presetChanged(int bankIndex, int subBankIndex, int presetIndex)
{
    lastBankIndex = bankIndex;
    lastSubBankIndex = subBankIndex;
    lastPresetIndex = presetIndex;
    if (programmerEnabled && bankIndex == 0 && subBankIndex < kBanks && presetIndex < kPrograms)
    {
        bank = subBankIndex;
        program = presetIndex;
        setLeftDigit(subBankIndex + 1);
        setRightDigit(presetIndex + 1);
    }
    else
    {
        // bank and program keep their old values behind the bars, so the next bank press counts on
        // from them.
        setLeftDigit(kBottomBar);
        setRightDigit(kBottomBar);
    }
}

void VanthorProgrammer::nextBank()
{
    bank = bank + 1 == kBanks ? 0 : bank + 1;
    setLeftDigit(bank + 1);
    tellListeners();
}

void VanthorProgrammer::selectProgram(int p)
{
    program = std::clamp(p - 1, 0, kPrograms - 1);
    setRightDigit(program + 1);
    tellListeners();
}

void VanthorProgrammer::setProgrammerEnabled(bool on)
{
    programmerEnabled = on;
    presetChanged(lastBankIndex, lastSubBankIndex, lastPresetIndex);
}

void VanthorProgrammer::tellListeners()
{
    // A copy: a listener may leave while it is told.
    const auto told = listeners;
    // Bank 2 and program 3 on the display are 1 and 2 here, which gives 12.
    for (VanthorProgramListener* listener : told)
        listener->programChanged(bank * 10 + program);
}
