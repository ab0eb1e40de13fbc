#pragma once

#include "presets/EntryKey.h"
#include "presets/EntryLocator.h"
#include "presets/PresetFileImage.h"
#include "presets/ProgramRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

class PresetDatabase;

// Every preset of the library read into memory, with the shape the tree had when the copy was
// taken: what a MIDI program change or bank select can reach, at hand for the audio thread, which
// must not touch files or wait for the library's lock. A snapshot never changes once built, so
// any thread may read it; it is stale once the library's generation has moved on, and while this
// process is behind a change another process made.
class PresetSnapshot
{
public:
    // A preset as a sub-bank lists it: its file read into an image (none when the file did not
    // open), the path text "bank/sub-bank/preset" and the locator a load stores in the program
    // record, and the key of the entry, which the sound it gives belongs to.
    struct Entry
    {
        const PresetFileImage* image = nullptr;
        char path[ProgramRecord::kPresetPathSize] {};
        EntryLocator locator;
        EntryKey key;
    };

    // Copies the tree under the library's lock, then reads every preset file. The snapshot takes
    // the generation the library had when the copy began, so a change made meanwhile leaves it
    // stale. Not for the audio thread.
    static std::unique_ptr<PresetSnapshot> build(PresetDatabase& database);

    std::uint64_t getGeneration() const { return generation; }
    bool isCurrent() const;

    // Counts as the library gives them: the banks with "All" as the last one, the sub-banks of a
    // bank (0 for none), the presets of a sub-bank (-1 when a real bank or its sub-bank does not
    // exist, 0 for a sub-bank out of range in "All").
    int getNumBanks() const { return (int)banks.size(); }
    int getNumSubBanks(int bank) const;
    int getNumPresets(int bank, int subBank) const;

    // The entry at a place of the tree; null where there is none.
    const Entry* getEntry(int bank, int subBank, int preset) const;

private:
    struct SubBank
    {
        int firstEntry = 0;
        int presetCount = 0;
    };
    struct Bank
    {
        int firstSubBank = 0;
        int subBankCount = 0;
        bool all = false;
    };

    std::uint64_t generation = 0;
    std::vector<Bank> banks;
    std::vector<SubBank> subBanks;
    std::vector<Entry> entries;
    std::vector<PresetFileImage> images;
};
