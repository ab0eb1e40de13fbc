#pragma once

#include "gui/editor/WaveTableView.h"
#include "gui/framework/ADisplayValue.h"

// The wave display of a wave oscillator: the selected wave's name, a preview of the wave beside
// it while the button is held on the display, and a text entry that takes the wave's number
// (32..127).
class ADisplayValueTable : public ADisplayValue
{
public:
    ADisplayValueTable(ADisplayStyle* style, InstrumentInterface* model, int parameter);
    ~ADisplayValueTable() override;

    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;
    void parameterChanged(int index, float value) override;
    void textEntered(ATextEdit* textEdit) override;

    WaveTableView& getView() { return view; }

    // The wave a parameter value selects, and the value that selects the wave of a number.
    static int waveOf(float value);
    static float valueOfNumber(long number);

    static constexpr int kFirstNumber = 32;
    static constexpr int kLastNumber = 127;
    static constexpr int kViewOffset = 70;

private:
    void hideView();

    InstrumentInterface* instrument;
    int waveParameter;
    WaveTableView view;
};
