/*
 * Passes the controls' requests on to the plug-in and gives a neutral answer, 0, false or an empty
 * text, when the plug-in pointer is null. The pointer is taken at construction and not owned here.
 * Texts come back as strings of their own, so callers need not care how long the plug-in's buffers
 * live. The host type comes from comparing the vendor string with a small table of prefixes.
 */
#include "gui/framework/InstrumentInterface.h"

#include "plugin/VstInstInterface.h"

#include <cstring>

namespace
{

constexpr int kDisplayTextSize = 256;
constexpr int kVendorTextSize = 128;

// Host types by the beginning of the host's vendor string.
struct HostPrefix
{
    const char* prefix;
    int type;
};

// The first match wins. No entry is a prefix of another, so the order does not matter now, but a
// longer name sharing a listed beginning would have to stand before it.
constexpr HostPrefix kHostPrefixes[] = {
    {"VeltaneAudioUnit", 1}, {"ProTools", 2},         {"Image-Line", 3},
    {"FXpansion Audio", 4},  {"DigitalPerformer", 5}, {"Logic", 6},
    {"Veltane Ostrel Workbench", 7},
};

} // namespace

InstrumentInterface::InstrumentInterface(VstInstInterface* plugin) : plugin(plugin)
{
}

InstrumentInterface::~InstrumentInterface() = default;

void InstrumentInterface::setParameter(int index, float value)
{
    if (plugin != nullptr)
        plugin->setParameterAutomated(index, value);
}

void InstrumentInterface::setIntParameter(int index, int value)
{
    if (plugin != nullptr)
        plugin->setIntParameter(index, value);
}

float InstrumentInterface::getParameter(int index)
{
    return plugin != nullptr ? plugin->getParameter(index) : 0.0f;
}

int InstrumentInterface::getIntParameter(int index)
{
    return plugin != nullptr ? plugin->getIntParameter(index) : 0;
}

void InstrumentInterface::getParameterAndState(int index, float* value, bool* state)
{
    // This base has no state to report, so it gives false. Either pointer may be null when the
    // caller wants only the other result.
    if (state != nullptr)
        *state = false;
    if (value != nullptr)
        *value = getParameter(index);
}

int InstrumentInterface::getLampState(int index)
{
    return plugin != nullptr ? plugin->getLampState(index) : 0;
}

void InstrumentInterface::noteOn(int note, int velocity, int channel)
{
    if (plugin != nullptr)
        plugin->playNote(note, velocity, channel);
}

void InstrumentInterface::noteOff(int note, int channel)
{
    // A release goes out as a note with velocity 0, the MIDI convention for note off.
    if (plugin != nullptr)
        plugin->playNote(note, 0, channel);
}

std::string InstrumentInterface::getParameterName(int index)
{
    const char* name = plugin != nullptr ? plugin->getParameterLongName(index) : nullptr;
    // A std::string must not be built from a null pointer, so a missing name becomes an empty
    // text.
    return name != nullptr ? name : "";
}

std::string InstrumentInterface::getParameterDisplay(int index)
{
    if (plugin == nullptr)
        return {};
    // The zeroed buffer reads as an empty text if nothing is written, and the forced last zero
    // ends a text that fills it, leaving at most 255 characters.
    char text[kDisplayTextSize] = {};
    plugin->getParameterDisplayText(index, text, kDisplayTextSize);
    text[kDisplayTextSize - 1] = 0;
    return text;
}

bool InstrumentInterface::sizeWindow(int width, int height)
{
    return plugin != nullptr && plugin->sizeWindow(width, height);
}

bool InstrumentInterface::isContinuousParameter(int index)
{
    return plugin != nullptr && plugin->isContinuousParameter(index);
}

void InstrumentInterface::selectLearnTarget(int index)
{
    if (plugin != nullptr)
        plugin->selectLearnTarget(index);
}

void InstrumentInterface::reservedHook()
{
    if (plugin != nullptr)
        plugin->reserved();
}

int InstrumentInterface::getHostType()
{
    if (plugin == nullptr)
        return 0;
    char vendor[kVendorTextSize] = {};
    plugin->getHostVendorString(vendor);
    vendor[kVendorTextSize - 1] = 0;
    // Only as many characters as the prefix has are compared, so whatever follows it in the vendor
    // string is ignored; upper and lower case must match.
    for (const HostPrefix& host : kHostPrefixes)
        if (std::strncmp(vendor, host.prefix, std::strlen(host.prefix)) == 0)
            return host.type;
    return 0;
}

void InstrumentInterface::beginEdit(int index)
{
    if (plugin != nullptr)
        plugin->beginEdit(index);
}

void InstrumentInterface::endEdit(int index)
{
    if (plugin != nullptr)
        plugin->endEdit(index);
}
