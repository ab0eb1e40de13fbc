#include "presets/CSubBank.h"

#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/FolderTree.h"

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
        number = FolderTree::freeNumber(settings_, subBankFolder(bankPath, subBankNumber), 'I');
        const int created = createPresetFiles(preset->getName(), bankPath, subBankNumber, number);
        if (created != 0)
        {
            deletePresetFolder(bankPath, subBankNumber, number);
            return created;
        }
    }
    preset->setFolderNumber(number);
    entries_.push_back({preset, true});
    return 0;
}

int CSubBank::createPresetFiles(const std::string& name, const std::string& bankPath, int subBankNumber,
                                int presetNumber)
{
    const std::string parent = subBankFolder(bankPath, subBankNumber);
    const std::string folderName = FolderTree::numbered('I', presetNumber);
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings_));
    const int created = file->createFolder(parent.c_str(), folderName.c_str());
    if (created != 0)
        return created;

    const std::string folder = FolderTree::join(settings_, parent, folderName);
    const int named = FolderTree::writeNameFile(
        settings_, FolderTree::join(settings_, folder, FolderTree::kPresetNameFile), name);
    if (named != 0)
        return named;
    return FolderTree::writeEmptyFile(settings_,
                                           FolderTree::join(settings_, folder, FolderTree::kParameterFile));
}

void CSubBank::addPresetReference(CPreset* preset)
{
    if (preset != nullptr)
        entries_.push_back({preset, false});
}

void CSubBank::releasePreset(const CPreset* preset)
{
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [preset](const Entry& entry) { return entry.preset == preset; }),
                   entries_.end());
}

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

int CSubBank::renumberPresetFolders(const std::string& bankPath, int subBankNumber)
{
    const std::vector<Entry> before = entries_;
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.preset->getName() < b.preset->getName(); });

    std::vector<int> numbers;
    for (const Entry& entry : entries_)
        numbers.push_back(entry.preset->getFolderNumber());
    std::vector<int> moved;
    const int result =
        FolderTree::moveToPositions(settings_, subBankFolder(bankPath, subBankNumber), 'I', numbers, moved);
    if (result != 0)
    {
        entries_ = before;
        return result;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i)
        entries_[i].preset->setFolderNumber(moved[i]);
    return 0;
}

void CSubBank::clearPresets()
{
    for (const Entry& entry : entries_)
        if (entry.owned)
            delete entry.preset;
    entries_.clear();
}
