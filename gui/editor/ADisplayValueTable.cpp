/*
 * Maps a parameter value in 0..1 to a wave index and back, and keeps the preview and the number
 * text in step with it. Typed numbers end in parameterChanged, as notifications do. The preview is
 * a member lent to the parent panel while the button is held, so it must leave the panel before
 * this object goes.
 */
#include "gui/editor/ADisplayValueTable.h"

#include "engine/WaveTable.h"
#include "gui/framework/APanel.h"
#include "gui/framework/ATextEdit.h"
#include "gui/framework/ControlSupport.h"
#include "gui/framework/InstrumentInterface.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace
{

// The wave steps of the parameter: wave k for values from k / 95, and the middle of a step.
constexpr float kSteps = 95.0f;
constexpr float kHalfStep = 0.005263158f;
constexpr size_t kEntryLength = 64;

} // namespace

ADisplayValueTable::ADisplayValueTable(ADisplayStyle* style, InstrumentInterface* model, int parameter)
    : ADisplayValue(style, model, parameter, 2, true), instrument(model), waveParameter(parameter)
{
    parameterChanged(parameter, model->getParameter(parameter));
}

ADisplayValueTable::~ADisplayValueTable()
{
    hideView();
}

int ADisplayValueTable::waveOf(float value)
{
    return std::clamp((int)(ControlSupport::clampUnit(value) * kSteps), 0, kWaveCount - 1);
}

// Aims at the middle of a step, so rounding cannot tip the value into a neighbour: 64 gives wave
// 32 and 65 x 0.005263158 = 0.3421, which waveOf takes back as 0.3421 x 95 = 32.5, cut to 32.
float ADisplayValueTable::valueOfNumber(long number)
{
    const long wave = std::clamp(number, (long)kFirstNumber, (long)kLastNumber) - kFirstNumber;
    // The last step's middle lies above 1: the value written stays inside the parameter range.
    return ControlSupport::clampUnit((float)(wave * 2 + 1) * kHalfStep);
}

void ADisplayValueTable::parameterChanged(int index, float value)
{
    view.setWaveIndex(waveOf(value));
    ADisplayValue::parameterChanged(index, value);
    getTextEdit()->setText(std::to_string(waveOf(value) + kFirstNumber));
}

bool ADisplayValueTable::onMouseDown(int px, int py, long buttons)
{
    if (APanel* panel = getParentPanel())
    {
        // Level with the display, but moved up where the preview would pass the panel's bottom; 0
        // wins if it is taller than the panel.
        const int top = std::max(0, std::min(y, panel->getHeight() - view.getHeight()));
        view.setPosition(x + kViewOffset, top);
        if (!panel->contains(&view))
            panel->add(&view);
        panel->invalidate();
    }
    return ADisplayValue::onMouseDown(px, py, buttons);
}

bool ADisplayValueTable::onMouseUp(int px, int py, long buttons)
{
    hideView();
    return ADisplayValue::onMouseUp(px, py, buttons);
}

void ADisplayValueTable::hideView()
{
    APanel* panel = getParentPanel();
    if (panel == nullptr || !panel->contains(&view))
        return;
    panel->removeChild(&view);
    panel->invalidate();
}

void ADisplayValueTable::textEntered(ATextEdit* edit)
{
    const std::string typed = edit->getText().substr(0, kEntryLength - 1);
    // Text that does not start with a number reads as 0, which valueOfNumber raises to 32, the
    // first wave.
    instrument->setParameter(waveParameter, valueOfNumber(std::strtol(typed.c_str(), nullptr, 10)));
    parameterChanged(waveParameter, instrument->getParameter(waveParameter));
    edit->setListener(nullptr);
    loseFocus();
}
