#pragma once

#include <string>
#include <vector>

class CPreset;
class ProductSettings;

// A sub-bank of the tree: its presets, kept sorted by name, and its folder number. It keeps the
// preset folders I<n> of its folder B<n> in step with its list. Presets added with addPreset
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

    int getNumPresets() const { return static_cast<int>(entries_.size()); }
    CPreset* getPreset(int index) const;
    int findPreset(const std::string& name) const;

    // Takes ownership when it answers 0. Without createFiles the preset's folder number becomes
    // its position; with it, its folder and files are made first under a number free in the
    // sub-bank's folder, which it takes; when one of them cannot be made, the folder goes again,
    // the preset is not added (it stays the caller's) and the answer is the failing step's code.
    int addPreset(CPreset* preset, const std::string& bankPath, int subBankNumber, bool createFiles);
    int createPresetFiles(const std::string& name, const std::string& bankPath, int subBankNumber, int presetNumber);
    void addPresetReference(CPreset* preset);
    // Takes the preset out of the list without touching it or its folder; it becomes the caller's.
    void releasePreset(const CPreset* preset);

    // Deletes the entry's folder and takes the entry out of the list (the node is not destroyed);
    // an entry whose folder cannot be deleted stays, and the answer is the failure.
    int removePreset(const std::string& bankPath, int subBankNumber, int index);
    int deletePresetFolder(const std::string& bankPath, int subBankNumber, int presetNumber);

    // Sorts the presets by name and moves their folders into that order (FolderTree::moveToPositions);
    // when a folder cannot move, the list and the folders stay as they were and the answer is the
    // failure.
    int renumberPresetFolders(const std::string& bankPath, int subBankNumber);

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
    ProductSettings* settings_;
    std::string name_ = "SubBank?";
};
