#include "presets/FolderTree.h"

#include "presets/CCPFileIO.h"
#include "presets/ProductSettings.h"

#include <memory>

std::string FolderTree::numbered(char letter, int number)
{
    return std::string(1, letter) + std::to_string(number);
}

std::string FolderTree::join(const ProductSettings* settings, const std::string& first, const std::string& second)
{
    const std::string separator = settings != nullptr ? settings->getSeparator() : std::string("/");
    return first + separator + second;
}

int FolderTree::writeNameFile(ProductSettings* settings, const std::string& relativePath, const std::string& name)
{
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings));
    const int opened = file->open(relativePath.c_str(), "w");
    if (opened != 0)
        return opened;
    const int written = file->write(name.data(), 1, static_cast<int>(name.size()));
    const int closed = file->close();
    return written != 0 ? written : closed;
}

int FolderTree::writeEmptyFile(ProductSettings* settings, const std::string& relativePath)
{
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings));
    const int opened = file->open(relativePath.c_str(), "w");
    if (opened != 0)
        return opened;
    return file->close();
}

bool FolderTree::opens(ProductSettings* settings, const std::string& relativePath)
{
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings));
    if (file->open(relativePath.c_str(), "rb") != 0)
        return false;
    file->close();
    return true;
}

std::vector<int> FolderTree::moveToPositions(ProductSettings* settings, const std::string& parent, char letter,
                                             const std::vector<int>& numbers)
{
    std::vector<int> result = numbers;
    std::vector<bool> parked(numbers.size(), false);
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings));
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        if (numbers[i] == static_cast<int>(i))
            continue;
        parked[i] = file->renameEntry(parent.c_str(), numbered(letter, numbers[i]).c_str(), std::to_string(i).c_str()) == 0;
    }
    for (std::size_t i = 0; i < numbers.size(); ++i)
    {
        if (!parked[i])
            continue;
        const std::string bare = std::to_string(i);
        if (file->renameEntry(parent.c_str(), bare.c_str(), numbered(letter, static_cast<int>(i)).c_str()) == 0)
            result[i] = static_cast<int>(i);
        else
            file->renameEntry(parent.c_str(), bare.c_str(), numbered(letter, numbers[i]).c_str());
    }
    return result;
}
