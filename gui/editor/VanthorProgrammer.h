#pragma once

#include "gui/editor/VanthorLCD.h"
#include "gui/editor/VanthorProgramInterface.h"

#include <set>

class VanthorGuiInterface;
class VanthorProgramListener;

// The classic program selector: the two-digit display with the selection behind it. It shows
// bank 1..5 and program 1..8 when the current preset is one of the first 5 x 8 of the first
// preset bank (two bottom bars otherwise), and turns the bank and program buttons into a
// program number bank x 10 + program for its listeners, which load that preset. The GUI bridge
// tells it of every preset change.
class VanthorProgrammer : public VanthorLCD, public VanthorProgramInterface
{
public:
    static constexpr int kBanks = 5;
    static constexpr int kPrograms = 8;

    // Joins the bridge's program views (when given) and leaves them when destroyed.
    explicit VanthorProgrammer(VanthorGuiInterface* bridge);
    ~VanthorProgrammer() override;

    void addListener(VanthorProgramListener* listener);
    void removeListener(VanthorProgramListener* listener);

    void presetChanged(int bankIndex, int subBankIndex, int presetIndex) override;
    // The bank button: the next of the five banks, round to the first.
    void nextBank();
    // A program button, 1..8.
    void selectProgram(int p);
    // While disabled every preset shows two bottom bars; enabling shows the last reported
    // preset again.
    void setProgrammerEnabled(bool on);

    int getBank() const { return bank; }
    int getProgram() const { return program; }

private:
    void tellListeners();

    VanthorGuiInterface* bridge;
    int bank = 0;
    int program = 0;
    bool programmerEnabled = true;
    int lastBankIndex = 0;
    int lastSubBankIndex = 0;
    int lastPresetIndex = 0;
    std::set<VanthorProgramListener*> listeners;
};
