#pragma once

// What a Pro Tools-like host sees of a plug-in built on our stand-in for the Pro Tools plug-in
// library: the group that the plug-in file's entry "NewPlugIn" returns, its effect types, and the
// process of one insert. Everything here is a pure interface (or a plain record), so a host that
// loads the plug-in file with dlopen calls into it through virtual functions only and shares no
// code or data with the library copy inside the plug-in. Failures come back as the host's error
// codes; nothing is thrown across this boundary.

#include <cstdint>

namespace ptsdk
{

using OSType = int32_t;

// Four-character codes: the first character in the most significant byte.
constexpr OSType fourCharCode(char a, char b, char c, char d)
{
    return (OSType)(((uint32_t)(uint8_t)a << 24) | ((uint32_t)(uint8_t)b << 16) | ((uint32_t)(uint8_t)c << 8)
                    | (uint32_t)(uint8_t)d);
}

// Host error codes.
constexpr int32_t kNoErr = 0;
constexpr int32_t kErrPlugInNotFound = -7055;   // library, its registry value or its entry point missing
constexpr int32_t kErrNoEffect = -7054;         // the entry point returned no effect
constexpr int32_t kErrNoMidiConnection = -7082; // a MIDI connection chunk without a connection entry
// The stand-in's own failures, for what the real library reports in ways of its own.
constexpr int32_t kErrFailed = -1;
constexpr int32_t kErrUnknownChunk = -2;
constexpr int32_t kErrBadControlIndex = -3;
constexpr int32_t kErrOutOfMemory = -4;

// The host's window handle of the platform window system (an X11 window id here).
using NativeWindow = uintptr_t;

// The plug-in window the host gives an insert for its editor.
struct ViewPort
{
    NativeWindow window = 0;
};

struct PlugInRect
{
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

// An event of the plug-in window: what happened, the key message (character code in the low
// byte), where, and the modifier keys.
struct EditorEvent
{
    enum Kind : int16_t
    {
        kMouseDown = 1,
        kMouseUp = 2,
        kKeyDown = 3,
        kKeyUp = 4,
    };

    int16_t what = 0;
    uint32_t message = 0;
    int16_t h = 0;
    int16_t v = 0;
    uint16_t modifiers = 0;
};

// One MIDI message buffered for the next block, at a frame inside it.
struct MidiPacket
{
    int32_t offset = 0;
    uint8_t bytes[3] = {0, 0, 0};
};

// What the host tells a plug-in of its session: its interface version, the tempo, the two counts
// the tempo is scaled by, and the meter.
struct HostInfo
{
    int32_t version = 8;
    double tempo = 120.0;
    int32_t countA = 1;
    int32_t countB = 1;
    int32_t meterNumerator = 4;
    int32_t meterDenominator = 4;
};

// A chunk as the host stores it in its session: a 56-byte header whose first field is the total
// size, then the plug-in's bytes. Before asking for a chunk the host writes into the size field
// the size it was told, and the plug-in writes the size it filled.
constexpr int32_t kChunkHeaderSize = 56;

struct PlugInChunkHeader
{
    int32_t size = 0;
    uint8_t opaque[52] = {};
};
static_assert(sizeof(PlugInChunkHeader) == kChunkHeaderSize);

// One insert of a plug-in.
class IEffectProcessHost
{
public:
    virtual ~IEffectProcessHost() = default;

    virtual int32_t initialize() = 0;
    virtual void setSampleRate(double rate) = 0;
    // Set on the audio thread between blocks.
    virtual void setHostInfo(const HostInfo& info) = 0;

    // Buffers a MIDI message for the next block (on the audio thread, before render()). False when
    // the insert has no MIDI input or its buffer is full.
    virtual bool postMidi(const MidiPacket& packet) = 0;
    // As many input and output buffers as the channel counts say, each of frames samples.
    virtual void render(float** inputs, float** outputs, int32_t frames) = 0;

    // Controls, counted from 1.
    virtual int32_t getNumControls() = 0;
    virtual OSType getControlID(int32_t index) = 0;
    // The control's names, longest first, separated by '\n'; empty for an unknown index.
    virtual void getControlNames(int32_t index, char* text, int32_t size) = 0;
    virtual int32_t getMasterBypassControl() = 0;
    virtual int32_t getControlValue(int32_t index, double* value) = 0;
    virtual int32_t setControlValue(int32_t index, double value) = 0;
    virtual int32_t getControlDefaultValue(int32_t index, double* value) = 0;
    virtual int32_t touchControl(int32_t index) = 0;
    virtual int32_t releaseControl(int32_t index) = 0;
    // A control surface highlights a control in a colour (0 red, 1 yellow, 2 green, 3 blue).
    virtual void setControlHighlight(int32_t index, bool highlighted, int32_t colour) = 0;

    // Chunks stored in the session.
    virtual int32_t getNumChunks() = 0;
    virtual OSType getChunkID(int32_t number) = 0;
    virtual void getChunkName(OSType id, char* text, int32_t size) = 0;
    virtual int32_t getChunkSize(OSType id, int32_t* size) = 0;
    // chunk: a buffer of the size getChunkSize gave, its header's size field set to that size.
    virtual int32_t getChunk(OSType id, void* chunk) = 0;
    virtual int32_t setChunk(OSType id, const void* chunk) = 0;

    // The editor: shown in the plug-in window given (opened), or hidden (no window).
    virtual int32_t setViewPort(ViewPort* port) = 0;
    virtual void getViewRect(PlugInRect* rect) = 0;
    virtual void idle() = 0;
    virtual void draw(const PlugInRect& area) = 0;
    virtual bool mouseDown(const EditorEvent& event) = 0;
    virtual bool key(const EditorEvent& event) = 0;
};

class IEffectTypeHost
{
public:
    virtual ~IEffectTypeHost() = default;

    virtual OSType getTypeID() = 0;
    virtual OSType getSecondTypeID() = 0;
    virtual int32_t getCategory() = 0;
    // The type's names, longest first, separated by '\n'.
    virtual void getNames(char* text, int32_t size) = 0;
    // Makes one insert of the type with its input and output channel counts, owned by the caller
    // (deleting it removes the insert).
    virtual int32_t createInsert(int32_t inputs, int32_t outputs, IEffectProcessHost** insert) = 0;
};

// The plug-in file's group: who made it, what it is, and its effect types.
class IPlugInGroupHost
{
public:
    virtual ~IPlugInGroupHost() = default;

    virtual int32_t createEffectTypes() = 0;
    virtual int32_t getNumEffectTypes() = 0;
    virtual IEffectTypeHost* getEffectType(int32_t number) = 0;
    virtual void getManufacturerNames(char* text, int32_t size) = 0;
    virtual void getProductNames(char* text, int32_t size) = 0;
    // Where the host keeps the plug-in's settings.
    virtual void getSettingsPath(char* text, int32_t size) = 0;
};

// The plug-in file's exported entry, looked up by this name.
constexpr const char* kNewPlugInSymbol = "NewPlugIn";
using NewPlugInProc = IPlugInGroupHost* (*)();

} // namespace ptsdk
