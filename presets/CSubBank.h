#pragma once

#include "presets/EntryKey.h"
#include "presets/EntryMark.h"

#include <cstdint>
#include <string>
#include <vector>

class CPreset;
class FolderChange;
class ProductSettings;

// A sub-bank of the tree: its presets, kept sorted by name, and its folder number. Each preset
// keeps the number of its folder I<n> in the sub-bank's folder B<n>, whatever its place in the
// list. Presets added with addPreset
// belong to the sub-bank; references added for the "All" pseudo-bank belong to their own sub-bank.
class CSubBank
{
public:
    explicit CSubBank(ProductSettings* settings);
    ~CSubBank();

    CSubBank(const CSubBank&) = delete;
    CSubBank& operator=(const CSubBank&) = delete;

    int setName(const std::string& text);
    const std::string& getName() const { return name_; }

    int getFolderNumber() const { return folderNumber_; }
    void setFolderNumber(int number) { folderNumber_ = number; }

    EntryId getEntryId() const { return entryId_; }
    void takeEntryId(EntryId id) { entryId_ = id; }
    // The mark the entry was born with (EntryMark), as for a preset.
    std::uint64_t getMark() const { return mark_; }
    void setMark(std::uint64_t mark) { mark_ = mark; }

    int getNumPresets() const { return static_cast<int>(entries_.size()); }
    CPreset* getPreset(int index) const;
    int findPreset(const std::string& name) const;

    // Takes ownership when it answers 0. Without createFiles the preset's folder number becomes
    // its position; with it, its folder and files are built whole aside and enter the sub-bank's
    // folder in one step under a number past every folder there (FolderChange), which it takes;
    // when that fails, nothing of it is listed, the preset is not added (it stays the caller's)
    // and the answer is the failing step's code.
    int addPreset(CPreset* preset, const std::string& bankPath, int subBankNumber, bool createFiles);
    // Writes the preset's name file, mark and parameter file into the folder inside of a change.
    static int stagePreset(FolderChange& change, const std::string& inside, const CPreset& preset);
    // Writes the sub-bank's name file, its mark and each preset as I<position> into the folder
    // inside of a change.
    int stageSubBank(FolderChange& change, const std::string& inside) const;
    // Gives each preset its position as its folder number, as stageSubBank wrote them.
    void numberByPosition();
    void addPresetReference(CPreset* preset);
    // Takes the preset out of the list without touching it or its folder; it becomes the caller's.
    void releasePreset(const CPreset* preset);

    // Deletes the entry's folder and takes the entry out of the list (the node is not destroyed);
    // an entry whose folder cannot be deleted stays, and the answer is the failure.
    int removePreset(const std::string& bankPath, int subBankNumber, int index);
    int deletePresetFolder(const std::string& bankPath, int subBankNumber, int presetNumber);

    // Sorts the presets by name; their folders keep their numbers.
    void sortPresets();

    void clearPresets();

private:
    struct Entry
    {
        CPreset* preset;
        bool owned;
    };

    std::string subBankFolder(const std::string& bankPath, int subBankNumber) const;

    std::vector<Entry> entries_;
    int folderNumber_ = -1;
    EntryId entryId_ = newEntryId();
    std::uint64_t mark_ = EntryMark::make();
    ProductSettings* settings_;
    std::string name_ = "SubBank?";
};
