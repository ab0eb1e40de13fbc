/*
 * Keeps a sub-bank's preset list in step with its folders. Adding and removing do the disk work
 * first and change the list only after it succeeded, so a failure leaves the list as it was.
 * Staging writes names, marks and parameters into a FolderChange. Each entry also records whether
 * the sub-bank owns its node, which clearPresets reads when it destroys nodes.
 */
#include "presets/CSubBank.h"

#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/FolderChange.h"
#include "presets/FolderTree.h"
#include "presets/PresetParameterFile.h"

#include <algorithm>
#include <memory>

CSubBank::CSubBank(ProductSettings* settings) : settings_(settings)
{
}

CSubBank::~CSubBank()
{
    clearPresets();
}

int CSubBank::setName(const std::string& text)
{
    name_ = text;
    return 0;
}

CPreset* CSubBank::getPreset(int index) const
{
    if (index < 0 || index >= getNumPresets())
        return nullptr;
    return entries_[static_cast<std::size_t>(index)].preset;
}

// The match is exact, upper and lower case apart, and the first of equal names wins. The -1 for a
// missing name can go straight to getPreset, which answers null for it.
int CSubBank::findPreset(const std::string& name) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].preset->getName() == name)
            return static_cast<int>(i);
    return -1;
}

std::string CSubBank::subBankFolder(const std::string& bankPath, int subBankNumber) const
{
    return FolderTree::join(settings_, bankPath, FolderTree::numbered('B', subBankNumber));
}

int CSubBank::addPreset(CPreset* preset, const std::string& bankPath, int subBankNumber, bool createFiles)
{
    if (preset == nullptr)
        return -1;
    int number = getNumPresets();
    if (createFiles)
    {
        const std::string parent = subBankFolder(bankPath, subBankNumber);
        FolderChange change(parent, 'I');
        int result = change.makeFolder(std::string());
        if (result == 0)
            result = stagePreset(change, std::string(), *preset);
        if (result == 0)
            result = change.enter(FolderTree::freeNumber(settings_, parent, 'I'), number);
        if (result != 0)
            return result;
    }
    preset->setFolderNumber(number);
    entries_.push_back({preset, true});
    return 0;
}

// An empty inside means the root of the change, as addPreset uses it; stageSubBank passes "I0",
// "I1" and so on. The first failing write skips the others.
int CSubBank::stagePreset(FolderChange& change, const std::string& inside, const CPreset& preset)
{
    const auto path = [&inside](const char* file) { return inside.empty() ? std::string(file) : inside + "/" + file; };
    int result = change.writeFile(path(FolderTree::kPresetNameFile), preset.getName(), CCPFileIO::kMaxNameFileSize);
    if (result == 0)
        result = change.writeFile(path(FolderTree::kEntryMarkFile), EntryMark::text(preset.getMark()),
                                  CCPFileIO::kMaxNameFileSize);
    if (result == 0)
        result = change.writeFile(path(FolderTree::kParameterFile), PresetParameterFile::textOfEntries(preset),
                                  CCPFileIO::kMaxParameterFileSize);
    return result;
}

// Folders are named by place, not by stored number: a preset numbered 7 at position 2 is written
// as I2. Until numberByPosition runs, the preset still says 7, and deletePresetFolder would aim at
// another folder.
int CSubBank::stageSubBank(FolderChange& change, const std::string& inside) const
{
    const auto path = [&inside](const std::string& name) { return inside.empty() ? name : inside + "/" + name; };
    int result = change.writeFile(path(FolderTree::kSubBankNameFile), name_, CCPFileIO::kMaxNameFileSize);
    if (result == 0)
        result = change.writeFile(path(FolderTree::kEntryMarkFile), EntryMark::text(mark_), CCPFileIO::kMaxNameFileSize);
    for (int i = 0; i < getNumPresets() && result == 0; ++i)
    {
        const std::string folder = path(FolderTree::numbered('I', i));
        result = change.makeFolder(folder);
        if (result == 0)
            result = stagePreset(change, folder, *getPreset(i));
    }
    return result;
}

void CSubBank::numberByPosition()
{
    for (int i = 0; i < getNumPresets(); ++i)
        getPreset(i)->setFolderNumber(i);
}

void CSubBank::addPresetReference(CPreset* preset)
{
    if (preset != nullptr)
        entries_.push_back({preset, false});
}

// The match is by pointer, not by name. The owned flag goes with the entry, so clearPresets will
// no longer delete the node.
void CSubBank::releasePreset(const CPreset* preset)
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [preset](const Entry& entry) { return entry.preset == preset; }),
                   entries_.end());
}

// The index is a place in the list, while the folder comes from the preset's own number; the two
// differ once the list is sorted. The node outlives its entry, so a caller that must destroy it
// has to fetch the pointer beforehand.
int CSubBank::removePreset(const std::string& bankPath, int subBankNumber, int index)
{
    const CPreset* preset = getPreset(index);
    if (preset == nullptr)
        return -1;
    const int deleted = deletePresetFolder(bankPath, subBankNumber, preset->getFolderNumber());
    if (deleted == 0)
        entries_.erase(entries_.begin() + index);
    return deleted;
}

int CSubBank::deletePresetFolder(const std::string& bankPath, int subBankNumber, int presetNumber)
{
    const std::string folder =
        FolderTree::join(settings_, subBankFolder(bankPath, subBankNumber), FolderTree::numbered('I', presetNumber));
    return FolderTree::removeFolder(settings_, folder, "a preset");
}

// Equal names keep their order. Names compare by character code, so "Z" comes before "a", and an
// index taken before the sort may now mean another preset.
void CSubBank::sortPresets()
{
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.preset->getName() < b.preset->getName(); });
}

// References are dropped without a delete, because their own sub-bank still lists those nodes.
void CSubBank::clearPresets()
{
    for (const Entry& entry : entries_)
        if (entry.owned)
            delete entry.preset;
    entries_.clear();
}
