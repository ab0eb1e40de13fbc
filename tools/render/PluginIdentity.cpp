/*
 * Collects a plug-in's description in two steps: read copies the texts and the record's numbers,
 * and print formats the copy. Print does not touch the plug-in, so it also works once the instance
 * is gone. Read needs an instantiated plug-in, since it follows the pointer from getEffect.
 */
#include "tools/render/PluginIdentity.h"

#include <cstring>
#include <iomanip>

namespace
{

// Asks for a text into a generous zeroed buffer, so a plug-in writing past the conventional
// limit cannot overrun it, and keeps no more than the limit.
std::string askText(vsthost::HostedPlugin& plugin, int32_t opcode, size_t limit)
{
    // Starts zeroed, so an opcode the plug-in ignores gives an empty text.
    char buffer[256] = {};
    plugin.dispatch(opcode, 0, 0, buffer);
    buffer[sizeof(buffer) - 1] = '\0';
    return std::string(buffer, strnlen(buffer, limit));
}

// Reads the code from its highest byte down, so 0x41424344 gives "ABCD". A byte outside printable
// ASCII becomes a question mark: 0x41004344 gives "A?CD".
std::string fourCharacters(int32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const char c = (char)(((uint32_t)code >> shift) & 0xff);
        text += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return text;
}

// Bits without an entry in the table are left out here; print shows them in the raw hexadecimal
// value.
std::string flagNames(int32_t flags)
{
    static const struct
    {
        int32_t bit;
        const char* name;
    } kNames[] = {
        {vst::effFlagsHasEditor, "HasEditor"},
        {vst::effFlagsCanReplacing, "CanReplacing"},
        {vst::effFlagsProgramChunks, "ProgramChunks"},
        {vst::effFlagsIsSynth, "IsSynth"},
        {vst::effFlagsNoSoundInStop, "NoSoundInStop"},
        {vst::effFlagsCanDoubleReplacing, "CanDoubleReplacing"},
    };
    std::string text;
    for (const auto& entry : kNames)
    {
        if (flags & entry.bit)
        {
            text += text.empty() ? "" : " ";
            text += entry.name;
        }
    }
    return text;
}

} // namespace

void PluginIdentity::read(vsthost::HostedPlugin& plugin)
{
    const vst::AEffect* effect = plugin.getEffect();
    effectName = askText(plugin, vst::effGetEffectName, vst::kMaxEffectNameLen);
    vendor = askText(plugin, vst::effGetVendorString, vst::kMaxVendorStrLen);
    product = askText(plugin, vst::effGetProductString, vst::kMaxProductStrLen);
    vendorVersion = plugin.dispatch(vst::effGetVendorVersion);
    uniqueID = effect->uniqueID;
    version = effect->version;
    numPrograms = effect->numPrograms;
    numParams = effect->numParams;
    numInputs = effect->numInputs;
    numOutputs = effect->numOutputs;
    flags = effect->flags;
}

void PluginIdentity::print(std::ostream& out) const
{
    // setw holds for one value, while hex and the fill character last until changed, so they are
    // reset before the next numbers. An ID of 0x1234 prints as 0x00001234.
    out << "effect name:    " << effectName << "\n"
        << "vendor:         " << vendor << "\n"
        << "product:        " << product << "\n"
        << "vendor version: " << vendorVersion << "\n"
        << "version:        " << version << "\n"
        << "unique ID:      " << fourCharacters(uniqueID) << " (0x" << std::hex << std::setw(8)
        << std::setfill('0') << (uint32_t)uniqueID << std::dec << std::setfill(' ') << ")\n"
        << "programs:       " << numPrograms << "\n"
        << "parameters:     " << numParams << "\n"
        << "inputs:         " << numInputs << "\n"
        << "outputs:        " << numOutputs << "\n"
        << "flags:          0x" << std::hex << flags << std::dec << " " << flagNames(flags) << "\n";
}
