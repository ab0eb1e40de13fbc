#include "plugin/VanthorV.h"

#include "plugin/VanthorEditorInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{

constexpr float kOneOver127 = 1.0f / 127.0f;
constexpr int32_t kTimeInfoRequest = vst::kVstTempoValid | vst::kVstPpqPosValid | vst::kVstTransportPlaying;
constexpr double kMinTempo = 1.0;
constexpr double kMaxTempo = 350.0;

// Tempo-synced parameters re-applied when the host tempo changes.
constexpr int kTempoSyncedParameters[] = {134, 116, 120, 121};

void clearOutputs(float** outputs, int32_t sampleFrames, int channels)
{
    if (outputs == nullptr || sampleFrames <= 0)
        return;
    for (int c = 0; c < channels; ++c)
        if (outputs[c] != nullptr)
            std::memset(outputs[c], 0, sizeof(float) * (size_t)sampleFrames);
}

} // namespace

int32_t VanthorV::processEvents(vst::VstEvents* events)
{
    audioThread.store(std::this_thread::get_id());
    if (events == nullptr)
        return 1;
    for (int32_t i = 0; i < events->numEvents; ++i)
    {
        const vst::VstEvent* event = vst::eventAt(*events, i);
        if (event == nullptr || event->type != vst::kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
        const int status = midi->midiData[0] & 0xF0;
        const int channel = midi->midiData[0] & 0x0F;
        const int data1 = midi->midiData[1] & 0x7F;
        const int data2 = midi->midiData[2] & 0x7F;
        const int wantedChannel = midiChannel.load();
        if (wantedChannel >= 1 && wantedChannel <= 16 && channel + 1 != wantedChannel)
            continue;

        switch (status)
        {
        case 0x80:
        case 0x90:
            midiActivity = 1;
            noteQueue.append(data1, status == 0x80 ? 0 : data2, channel, midi->deltaFrames);
            break;
        case 0xB0:
            if (controlManager.handleController(data1, data2))
            {
                midiActivity = 1;
                break;
            }
            if (data1 >= 123)
            {
                midiActivity = 1;
                noteQueue.append(-1, 0, channel, midi->deltaFrames);
            }
            else if (data1 == 1)
            {
                midiActivity = 1;
                setParameter(104, (float)data2 * kOneOver127);
            }
            else if (data1 == 64)
            {
                midiActivity = 1;
                const float x = (float)data2 * kOneOver127;
                // The first value that is not 0 tells the pedal's "down": hosts send 0 as a
                // pedal reset, which must never be read as the pedal held.
                if (firstFootSwitch == -1.0f && x != 0.0f)
                    firstFootSwitch = x;
                setParameter(216, x == firstFootSwitch ? 1.0f : 0.0f);
            }
            if (data1 < 123)
            {
                midiActivity = 1;
                handleMidiController(data1, data2);
            }
            break;
        case 0xA0:
            midiActivity = 1;
            setParameter(105, (float)data2 * kOneOver127);
            break;
        case 0xD0:
            midiActivity = 1;
            setParameter(105, (float)data1 * kOneOver127);
            break;
        case 0xE0:
            midiActivity = 1;
            setParameter(103, (float)((data2 << 7) | data1) / 16384.0f);
            break;
        case 0xC0:
            midiActivity = 1;
            selectFromMidi(208, data1);
            break;
        default:
            break;
        }
    }
    return 1;
}

void VanthorV::handleMidiController(int number, int value)
{
    if (number == 32 || number == 0)
    {
        // Bank select: 32 picks the sub-bank, 0 the bank ("All" is the last bank).
        selectFromMidi(number == 32 ? 207 : 206, value);
        return;
    }
    if (number == 64)
        return;

    const float x = (float)value * kOneOver127;
    const int kind = number < 128 ? 1 : 2;
    try
    {
        if (controlManager.isLearning())
            controlManager.learnFromMidi(kind, number, x);
        controlManager.handleController(kind, number, x);
    }
    catch (...)
    {
    }
}

void VanthorV::onNrpn(int number, int value)
{
    handleMidiController(128 + number, value);
}

void VanthorV::onPitchBendRange(int semitones)
{
    semitones = std::clamp(semitones, 1, 12);
    setParameter(144, (float)(semitones - 1) * (1.0f / 11.0f));
}

void VanthorV::playNote(int note, int velocity, int /*channel*/)
{
    VanthorEditorInterface* vanthorEditor = getVanthorEditor();
    if (velocity > 0)
    {
        router->queueNoteEvent(3, note, velocity);
        if (vanthorEditor != nullptr)
            vanthorEditor->noteOn(note, velocity);
    }
    else
    {
        router->queueNoteEvent(4, note, 0);
        if (vanthorEditor != nullptr)
            vanthorEditor->noteOff(note);
    }
}

void VanthorV::applyControlValue(int index, float value)
{
    setParameter(index, value);
}

void VanthorV::tickControlGlides()
{
    try
    {
        controlManager.tickGlides(*this);
    }
    catch (...)
    {
    }
    // A glide of a selector moves the selection within the block, in the order of the MIDI before.
    takeSelections();
}

int VanthorV::takeMidiActivity()
{
    return midiActivity.exchange(0);
}

void VanthorV::readHostTempo()
{
    const vst::VstTimeInfo* info = getTimeInfo(kTimeInfoRequest);
    if (info == nullptr || (info->flags & vst::kVstTempoValid) == 0 || info->tempo == tempo)
        return;
    double newTempo = info->tempo;
    if (!(newTempo >= kMinTempo))
        newTempo = kMinTempo;
    if (newTempo > kMaxTempo)
        newTempo = kMaxTempo;
    tempo = newTempo;
    for (int index : kTempoSyncedParameters)
        pending.mark(index);
}

// A MIDI selection is resolved on the library's snapshot as soon as it is made, so the notes that
// follow it in the block start with the new preset at their own offsets. When the library changed
// since the snapshot was read (another instance wrote it, or another process whose change the
// loader has found), the selection waits for the loader to read it again: the first callback after
// it holds back (silence, its notes kept queued), so they start with the new preset one block late;
// if the snapshot is still not there, the notes play and the preset arrives later without cutting
// them.
//
// Another process may have changed the library since the loader last looked at the change count
// (a sound saved there, say): every choice asks the loader for a look, and until it has answered,
// a change it finds makes the choice again on the library read since, as a preset that came late.
// So a program change never waits for the look, and still ends with the sound on disk.
void VanthorV::resolveMidiSelection(int level)
{
    if (level >= 0)
    {
        if (waitingSelectionLevel < 0)
        {
            waitingSelectionLevel = level;
            waitedCallbacks = 0;
        }
        else
            waitingSelectionLevel = std::min(waitingSelectionLevel, level);
    }
    if (waitingSelectionLevel < 0 && unconfirmedLevel < 0)
        return;
    // Read before the snapshot's state: what an answered look found is seen below.
    const std::uint64_t looksDone = countLooksDone.load();
    const PresetSnapshotSlot::Reading reading(snapshotSlot);
    const PresetSnapshot* snapshot = reading.get();
    const bool current = snapshot != nullptr && snapshot->isCurrent();
    if (unconfirmedLevel >= 0)
    {
        if (!current || snapshot->getGeneration() != unconfirmedGeneration)
        {
            if (waitingSelectionLevel < 0)
            {
                waitingSelectionLevel = unconfirmedLevel;
                waitedCallbacks = 2;
            }
            else
                waitingSelectionLevel = std::min(waitingSelectionLevel, unconfirmedLevel);
            unconfirmedLevel = -1;
        }
        else if (looksDone >= unconfirmedLook)
            unconfirmedLevel = -1;
    }
    if (waitingSelectionLevel < 0)
        return;
    if (!current)
    {
        // The counts of the old snapshot carry the selection until the new one is read, so that
        // the events after this one in the block still find their counts.
        if (snapshot != nullptr && level >= 0)
            moveSelectionOn(*snapshot, level);
        presetLoader.request();
        return;
    }
    moveSelectionOn(*snapshot, waitingSelectionLevel);
    choosePresetOn(*snapshot, waitedCallbacks <= 1);
    unconfirmedLevel =
        unconfirmedLevel < 0 ? waitingSelectionLevel : std::min(unconfirmedLevel, waitingSelectionLevel);
    unconfirmedGeneration = snapshot->getGeneration();
    unconfirmedLook = countLooksAsked.fetch_add(1) + 1;
    presetLoader.request();
    waitingSelectionLevel = -1;
}

void VanthorV::choosePresetOn(const PresetSnapshot& snapshot, bool resetsEngine)
{
    const PresetSnapshot::Entry* entry = snapshot.getEntry(bankIndex, subBankIndex, presetIndex);
    chosenPreset.resetsEngine = resetsEngine || (chosenPreset.ready && chosenPreset.resetsEngine);
    chosenPreset.hasEntry = entry != nullptr && entry->key.preset != 0;
    chosenPreset.hasFile = chosenPreset.hasEntry && entry->image != nullptr;
    if (chosenPreset.hasEntry)
    {
        if (chosenPreset.hasFile)
            chosenPreset.image = *entry->image;
        std::memcpy(chosenPreset.path, entry->path, sizeof chosenPreset.path);
        chosenPreset.locator = entry->locator;
        chosenPreset.entry = entry->key;
    }
    chosenPreset.version = selectionVersion;
    chosenPreset.ready = true;
}

void VanthorV::selectFromMidi(int index, int value)
{
    if (selections.empty() && waitingSelectionLevel < 0)
        waitedCallbacks = 0;
    selections.push({index, (float)value, true, false});
    takeSelections();
}

// MIDI's bank selects and program changes, and the selectors a control map or a host moves on the
// audio thread, move the selection, and the choices MIDI makes of a preset are resolved, under the
// program's lock, which the audio thread only tries: while another thread holds it (for one copy
// of the record), they wait for the next event or block, in the order they came. So no other
// thread's write of the selection or of the record's path meets a half-made choice, and none of
// them writes over a choice made after the sound it works on.
void VanthorV::takeSelections()
{
    if (const int levels = movedSelectorLevels.exchange(0); levels != 0)
        for (int level = 0; level < 3; ++level)
            if ((levels & (1 << level)) != 0)
                selections.push({206 + level, movedSelectors[level].load(), false, false});
    if (selections.empty() && waitingSelectionLevel < 0 && unconfirmedLevel < 0)
        return;
    std::unique_lock<PresetPathLock> program(presetPathLock, std::try_to_lock);
    if (!program.owns_lock())
        return;
    float moved[3] = {-1.0f, -1.0f, -1.0f};
    selections.takeAll([&](const SelectionQueue::Move& move) {
        if (!move.chooses)
        {
            takeSelectorMove(move, moved);
            return;
        }
        const int n = move.index == 206 ? bankCount : move.index == 207 ? subBankCount : presetCount;
        if (n <= 0)
            return;
        const float wanted = move.value / (float)n;
        if (!move.forced && storedValue(move.index) == wanted)
            return;
        const float selector = move.value < (float)n ? wanted : (float)(n - 1) / (float)n;
        storeBoundSelector(getCurrentRecord(), move.index, selector);
        ++selectionVersion;
        moved[move.index - 206] = selector;
        resolveMidiSelection(move.index);
    });
    resolveMidiSelection(-1);
    program.unlock();

    bool anyMoved = false;
    for (int level = 0; level < 3; ++level)
        if (moved[level] >= 0.0f)
        {
            echoToEditor(206 + level, moved[level]);
            anyMoved = true;
        }
    if (VanthorEditorInterface* vanthorEditor = anyMoved ? getVanthorEditor() : nullptr)
        vanthorEditor->refreshPresetDisplay();
}

// A selector moved without loading is a choice of its own: a preset MIDI chose before it, or waits
// to choose, is not put in place. The counts are the snapshot's. Under the program's lock.
void VanthorV::takeSelectorMove(const SelectionQueue::Move& move, float* moved)
{
    storeBoundSelector(getCurrentRecord(), move.index, move.value);
    ++selectionVersion;
    waitingSelectionLevel = -1;
    unconfirmedLevel = -1;
    const PresetSnapshotSlot::Reading reading(snapshotSlot);
    if (const PresetSnapshot* snapshot = reading.get())
        moveSelectionOn(*snapshot, move.index);
    moved[move.index - 206] = storedValue(move.index);
}

// A selection still queued (the program's lock was busy) or waiting for the snapshot holds the
// first callback back, so that the notes behind it start with the new preset.
bool VanthorV::holdsForPresetLoad()
{
    takeSelections();
    if (waitingSelectionLevel < 0 && !selections.holdsChoice())
        return false;
    if (waitedCallbacks == 0)
    {
        waitedCallbacks = 1;
        return true;
    }
    waitedCallbacks = 2;
    return false;
}

void VanthorV::processReplacing(float** /*inputs*/, float** outputs, int32_t sampleFrames)
{
    audioThread.store(std::this_thread::get_id());
    if (holdsForPresetLoad() || !enterCallback())
    {
        // Busy, locked or waiting for a preset: the host's buffers still get silence, and queued
        // notes wait.
        clearOutputs(outputs, sampleFrames, kNumOutputs);
        return;
    }
    if (ready.load() == 0)
        clearOutputs(outputs, sampleFrames, kNumOutputs);
    else
        renderBlockWalk(outputs, sampleFrames, false);
    exitCallback();
    tellHostOfMidiPreset();
}

void VanthorV::process(float** /*inputs*/, float** outputs, int32_t sampleFrames)
{
    audioThread.store(std::this_thread::get_id());
    if (holdsForPresetLoad() || !enterCallback())
        return;
    if (ready.load() != 0)
        renderBlockWalk(outputs, sampleFrames, true);
    exitCallback();
    tellHostOfMidiPreset();
}

void VanthorV::tellHostOfMidiPreset()
{
    if (!hostToHearOfMidiPreset)
        return;
    hostToHearOfMidiPreset = false;
    reportParametersToHost();
    updateDisplay();
}

void VanthorV::renderBlockWalk(float** outputs, int32_t sampleFrames, bool accumulate)
{
    // Subnormal numbers flush to zero while this instance renders; the host's own setting comes
    // back when the callback returns.
    const juce::ScopedNoDenormals noDenormals;
    readHostTempo();
    applyChosenPreset();
    float* left = outputs[0];
    float* right = outputs[1];
    int position = 0;
    noteQueue.readIndex = 0;
    for (;;)
    {
        int served = std::max(0, sampleFrames - position);
        // Stored parameter changes reach the engine before this pass's notes, so that a change
        // that releases all notes (voice count, play mode) never cuts the notes played after it.
        applyPendingParameters();
        while (noteQueue.readIndex < noteQueue.count && noteQueue.frameOffset[noteQueue.readIndex] <= position)
        {
            playNote(noteQueue.note[noteQueue.readIndex], noteQueue.velocity[noteQueue.readIndex], 0);
            ++noteQueue.readIndex;
        }
        tickControlGlides();
        applyPendingParameters();
        int more = 0;
        if (accumulate)
            engine.processAccumulating(left + position, right + position, served, more);
        else
            engine.processReplacing(left + position, right + position, served, more);
        position += served;
        if (served == 0)
            break;
    }
    noteQueue.count = 0;
    noteQueue.readIndex = 0;
}
