#include "plugin/VanthorV.h"

#include "gui/editor/VanthorEditor.h"
#include "plugin/ParameterCatalogue.h"
#include "plugin/jucePreferencesManagerImplementation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr int kFirstMatrixLine = 194;
constexpr int kLastMatrixLine = 204;
constexpr int kPolyphonyChoices[] = {1, 2, 3, 4, 5, 6, 7, 8, 16, 32};

bool isSwitchType(int index)
{
    return (index >= 108 && index <= 115) || (index >= 122 && index <= 129);
}

bool isEchoOnly(int index)
{
    return index == 205 || (index >= 209 && index <= 215) || index == 221;
}

const char* preferenceKey(int index)
{
    switch (index)
    {
    case 217:
        return "AnimOn";
    case 218:
        return "ResizeOn";
    case 219:
        return "PopupWhenClick";
    case 220:
        return "PopupWhenOver";
    case 222:
        return "AdaptProgramOn";
    default:
        return nullptr;
    }
}

// Integer carried as a float, made safe to index with: NaN reads as 0, the rest is clamped.
int clampedInt(float value, int low, int high)
{
    if (!(value == value))
        return low;
    return (int)std::clamp(value, (float)low, (float)high);
}

// Index of a selector value for a count: trunc(count x value + 0.5), kept inside 0..count-1.
int selectedIndex(int count, float value)
{
    if (count <= 0 || !(value == value))
        return 0;
    const double wanted = std::trunc((double)count * value + 0.5);
    return (int)std::clamp(wanted, 0.0, (double)(count - 1));
}

} // namespace

void VanthorV::setParameter(int index, float value)
{
    setParameterInternal(index, value, nullptr);
}

float VanthorV::getParameter(int index)
{
    return getParameterInternal(index, nullptr);
}

void VanthorV::setParameterAutomated(int index, float value)
{
    setParameter(index, value);
    if (index >= 0 && index < kNumParams)
        callHost(vst::audioMasterAutomate, index, 0, nullptr, value);
}

float VanthorV::storedValue(int index) const
{
    return programs[curProgram].getParameter(index);
}

void VanthorV::setParameterInternal(int index, float value, ProgramRecord* record)
{
    jucePreferencesManagerImplementation& preferences = jucePreferencesManagerImplementation::getInstance();
    if (index < 0)
        return;
    if (index > kLastParameterIndex)
    {
        if (record == nullptr)
            echoToEditor(index, value);
        return;
    }

    ProgramRecord& target = record != nullptr ? *record : getCurrentRecord();

    if (index == 193)
    {
        if (record != nullptr)
            return;
        setMidiChannel(clampedInt(value, 0, 16));
        echoToEditor(index, value);
        return;
    }
    if (index >= kFirstMatrixLine && index <= kLastMatrixLine)
    {
        setIntParameter(index, value == value ? (int)std::clamp(value, -2.0e9f, 2.0e9f) : 0);
        echoToEditor(index, value);
        return;
    }
    if (const char* key = preferenceKey(index))
    {
        if (record != nullptr)
            return;
        preferences.setValue(key, value > 0.5f ? 1 : 0);
        echoToEditor(index, value);
        return;
    }
    if (isEchoOnly(index))
    {
        if (record == nullptr)
            echoToEditor(index, value);
        return;
    }

    if (isSwitchType(index) && reapply.load() == 0 && (target.getParameter(index) < 0.5f) == (value < 0.5f))
    {
        if (record == nullptr)
            echoToEditor(index, value);
        return;
    }

    target.storeParameter(index, value);
    if (record != nullptr)
        return;

    if (index >= 206 && index <= 208)
        applySelection(index);
    else
        pending.mark(index);
    echoToEditor(index, value);
}

float VanthorV::getParameterInternal(int index, const ProgramRecord* record)
{
    jucePreferencesManagerImplementation& preferences = jucePreferencesManagerImplementation::getInstance();
    if (index >= kFirstMatrixLine && index <= kLastMatrixLine)
        return (float)getIntParameter(index);
    if (const char* key = preferenceKey(index))
        return preferences.getIntValue(key, 1) != 0 ? 1.0f : 0.0f;
    const ProgramRecord& source = record != nullptr ? *record : programs[curProgram];
    if (ProgramRecord::hasField(index))
        return source.getParameter(index);
    return 0.0f;
}

void VanthorV::echoToEditor(int index, float value)
{
    if (editorNotification.load() == 0)
        return;
    if (VanthorEditor* vanthorEditor = getVanthorEditor())
        vanthorEditor->setParameter(index, value);
}

void VanthorV::applyPendingParameters()
{
    if (pending.heldBack())
        return;
    pending.take([this](int index) { applyParameter(index); });
}

void VanthorV::applyParameter(int index)
{
    applyEngineParameter(index, storedValue(index));
}

void VanthorV::applyEngineParameter(int index, float x)
{
    switch (index)
    {
    case 106:
        engine.setVolume(ParamCurve::volume(x));
        break;
    case 141:
        engine.setUnison(x >= 0.5f ? 1 : 0);
        break;
    case 142:
        engine.setA440(x >= 0.5f ? 1 : 0);
        break;
    case 191:
    {
        int mode = 5;
        if (x == 0.0f)
            mode = 1;
        else if (x == 1.0f)
            mode = 0;
        else if (x == 2.0f)
            mode = 3;
        else if (x == 3.0f)
            mode = 4;
        engine.setPlayMode(mode);
        break;
    }
    case 192:
        engine.setPolyphony(kPolyphonyChoices[clampedInt(x, 0, 9)]);
        break;
    default:
        break;
    }
}

void VanthorV::applySelection(int index)
{
    if (index == 206)
    {
        bankIndex = selectedIndex(bankCount, storedValue(206));
        subBankCount = getNumSubBanks(bankIndex);
    }
    if (index <= 207)
    {
        subBankIndex = selectedIndex(subBankCount, storedValue(207));
        presetCount = getNumPresets(bankIndex, subBankIndex);
    }
    presetIndex = selectedIndex(presetCount, storedValue(208));
    if (programChange.exchange(0) != 0)
        loadCurrentPreset();
}

void VanthorV::setIntParameter(int index, int value)
{
    if (index >= kFirstMatrixLine && index <= kLastMatrixLine)
    {
        getCurrentRecord().setMatrixLine(index - kFirstMatrixLine, value);
        pending.mark(index);
    }
    if (VanthorEditor* vanthorEditor = getVanthorEditor())
        vanthorEditor->setIntParameter(index, value);
}

int VanthorV::getIntParameter(int index)
{
    if (index >= kFirstMatrixLine && index <= kLastMatrixLine)
        return programs[curProgram].getMatrixLine(index - kFirstMatrixLine);
    return 0;
}

void VanthorV::setProgram(int32_t program)
{
    // The instance has one program record; other program numbers have nothing to re-apply.
    if (program < 0 || program >= programCount)
        return;
    curProgram = program;
    pending.holdBack();
    reapply = 1;
    for (int i = 0; i < kFirstMatrixLine; ++i)
        setParameterAutomated(i, getParameter(i));
    for (int j = kFirstMatrixLine; j <= kLastMatrixLine; ++j)
        setIntParameter(j, getIntParameter(j));
    reapply = 0;
    pending.release();
}

void VanthorV::setProgramName(char* name)
{
    writeRecordText(getCurrentRecord(), ProgramRecord::kProgramNameOffset, ProgramRecord::kProgramNameSize, name);
}

void VanthorV::getProgramName(char* name)
{
    readRecordText(getCurrentRecord(), ProgramRecord::kProgramNameOffset, ProgramRecord::kProgramNameSize, name, vst::kMaxProgNameLen + 1);
}

void VanthorV::getParameterName(int32_t index, char* text)
{
    ParameterCatalogue::getShortName(index, text, vst::kMaxParamStrLen + 1);
}

void VanthorV::getParameterLabel(int32_t index, char* label)
{
    std::strcpy(label, ParameterCatalogue::getLabel(index));
}

// Hosts show no value text; the editor asks for the display text instead.
void VanthorV::getParameterDisplay(int32_t /*index*/, char* text)
{
    text[0] = 0;
}

void VanthorV::getParameterDisplayText(int index, char* text, int size)
{
    ParameterCatalogue::getDisplayText(index, getCurrentRecord(), text, (size_t)size);
}

const char* VanthorV::getParameterLongName(int index)
{
    return ParameterCatalogue::getLongName(index);
}

bool VanthorV::isContinuousParameter(int index)
{
    return index < 156 || (index >= 170 && index < 185);
}

void VanthorV::storePresetPath()
{
    char path[ProgramRecord::kPresetPathSize + 3 * kNameSize] {};
    std::snprintf(path, sizeof(path), "%s/%s/%s", bankName, subBankName, presetName);
    writeRecordText(getCurrentRecord(), ProgramRecord::kPresetPathOffset, ProgramRecord::kPresetPathSize, path);
}

void VanthorV::splitPresetPath()
{
    char path[ProgramRecord::kPresetPathSize + 1] {};
    readRecordText(getCurrentRecord(), ProgramRecord::kPresetPathOffset, ProgramRecord::kPresetPathSize, path, sizeof(path));
    char* names[3] = {bankName, subBankName, presetName};
    for (char* name : names)
        std::memset(name, 0, kNameSize);
    int part = 0;
    int length = 0;
    for (const char* c = path; *c != 0; ++c)
    {
        if (*c == '/' && part < 2)
        {
            ++part;
            length = 0;
            continue;
        }
        if (length < kNameSize - 1)
            names[part][length++] = *c;
    }
}
