#include "presets/CBank.h"

#include "presets/CCPFileIO.h"
#include "presets/CSubBank.h"
#include "presets/FolderTree.h"
#include "presets/ProductSettings.h"

#include <algorithm>
#include <memory>

namespace
{

// Counts the folders <letter>0, <letter>1, ... of parent whose name file opens.
int countNumberedFolders(ProductSettings* settings, const std::string& parent, char letter, const char* nameFile)
{
    int count = 0;
    while (FolderTree::opens(settings,
                                  FolderTree::join(settings,
                                                        FolderTree::join(settings, parent,
                                                                              FolderTree::numbered(letter, count)),
                                                        nameFile)))
        ++count;
    return count;
}

} // namespace

CBank::CBank(ProductSettings* settings) : settings_(settings)
{
}

CBank::~CBank()
{
    for (CSubBank* subBank : subBanks_)
        delete subBank;
}

int CBank::setName(const std::string& text)
{
    name_ = text;
    return 0;
}

CSubBank* CBank::getSubBank(int index) const
{
    if (index < 0 || index >= getNumSubBanks())
        return nullptr;
    return subBanks_[static_cast<std::size_t>(index)];
}

int CBank::findSubBank(const std::string& name) const
{
    for (std::size_t i = 0; i < subBanks_.size(); ++i)
        if (subBanks_[i]->getName() == name)
            return static_cast<int>(i);
    return -1;
}

void CBank::addSubBank(CSubBank* subBank, const std::string& bankPath, bool createFolder)
{
    if (subBank == nullptr)
        return;
    const int number = getNumSubBanks();
    subBank->setFolderNumber(number);
    subBanks_.push_back(subBank);
    if (createFolder)
        createSubBankFolder(subBank->getName(), bankPath, number);
}

int CBank::createSubBankFolder(const std::string& name, const std::string& bankPath, int number)
{
    const std::string folderName = FolderTree::numbered('B', number);
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings_));
    const int created = file->createFolder(bankPath.c_str(), folderName.c_str());
    if (created != 0)
        return created;
    const std::string folder = FolderTree::join(settings_, bankPath, folderName);
    return FolderTree::writeNameFile(settings_, FolderTree::join(settings_, folder, FolderTree::kSubBankNameFile),
                                          name);
}

int CBank::removeSubBank(const std::string& bankPath, int index)
{
    if (index < 0 || index >= getNumSubBanks())
        return -1;
    const int result = deleteSubBankFolder(bankPath, index);
    subBanks_.erase(subBanks_.begin() + index);
    return result;
}

int CBank::deleteSubBankFolder(const std::string& bankPath, int index)
{
    CSubBank* subBank = getSubBank(index);
    if (subBank == nullptr)
        return -1;
    for (int preset = 0; preset < subBank->getNumPresets(); ++preset)
    {
        const int deleted = subBank->deletePresetFolder(bankPath, index, preset);
        if (deleted != 0)
            return deleted;
    }

    const std::string folder = FolderTree::join(settings_, bankPath, FolderTree::numbered('B', index));
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings_));
    file->deleteFile(FolderTree::join(settings_, folder, FolderTree::kSubBankNameFile).c_str());
    return file->deleteFolder(folder.c_str());
}

int CBank::renumberSubBankFolders(const std::string& bankPath)
{
    std::stable_sort(subBanks_.begin(), subBanks_.end(),
                     [](const CSubBank* a, const CSubBank* b) { return a->getName() < b->getName(); });

    std::vector<int> numbers;
    for (const CSubBank* subBank : subBanks_)
        numbers.push_back(subBank->getFolderNumber());
    const std::vector<int> moved = FolderTree::moveToPositions(settings_, bankPath, 'B', numbers);
    for (std::size_t i = 0; i < subBanks_.size(); ++i)
        subBanks_[i]->setFolderNumber(moved[i]);
    return 0;
}

void CBank::releaseSubBanks()
{
    subBanks_.clear();
}

int countBankFolders(ProductSettings* settings)
{
    if (settings == nullptr)
        return 0;
    return countNumberedFolders(settings, settings->getPresetFolder(), 'P', FolderTree::kBankNameFile);
}

int countSubBankFolders(ProductSettings* settings, const std::string& bankPath)
{
    return countNumberedFolders(settings, bankPath, 'B', FolderTree::kSubBankNameFile);
}

int countPresetFolders(ProductSettings* settings, const std::string& bankPath, int subBank)
{
    return countNumberedFolders(settings, FolderTree::join(settings, bankPath, FolderTree::numbered('B', subBank)),
                                'I', FolderTree::kPresetNameFile);
}
