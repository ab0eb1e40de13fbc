#include "presets/FolderTree.h"

#include "presets/CCPFileIO.h"
#include "presets/FolderChange.h"
#include "presets/ProductSettings.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <memory>
#include <set>

namespace
{

using FileAccess = std::unique_ptr<CCPFileIO>;

constexpr int kFirstListing = 256;
constexpr std::size_t kMaxDigits = 9;
static_assert(FolderTree::kMaxNumber == 999999999, "the largest number of kMaxDigits digits");

// The names of the folders in parent; none when it cannot be listed (a parent not made yet).
std::vector<std::string> folderNames(ProductSettings* settings, const std::string& parent)
{
    FileAccess file(CCPFileIO::create(settings));
    for (int capacity = kFirstListing;;)
    {
        auto names = std::make_unique<CCPFileIO::NameBuffer[]>(static_cast<std::size_t>(capacity));
        const int total = file->listFolders(parent.c_str(), capacity, names.get());
        if (total < 0)
            return {};
        if (total <= capacity)
            return std::vector<std::string>(names.get(), names.get() + total);
        capacity = total;
    }
}

// The number of a folder named <letter><number>, or of a bare number when letter is 0, written
// as the plug-in writes it (decimal, no leading zero); -1 for any other name.
int numberIn(const std::string& name, char letter)
{
    const std::size_t start = letter != 0 ? 1 : 0;
    if (letter != 0 && (name.empty() || name[0] != letter))
        return -1;
    const std::string digits = name.substr(std::min(start, name.size()));
    if (digits.empty() || digits.size() > kMaxDigits || (digits.size() > 1 && digits[0] == '0'))
        return -1;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stoi(digits);
}

// The numbers that the folders of a parent bear.
struct FolderNumbers
{
    std::set<int> lettered;
    std::set<int> bare;
    int past = 0; // one after every number in use
};

FolderNumbers numbersIn(const std::vector<std::string>& names, char letter)
{
    FolderNumbers numbers;
    for (const std::string& name : names)
    {
        int number = numberIn(name, letter);
        if (number >= 0)
            numbers.lettered.insert(number);
        else if ((number = numberIn(name, 0)) >= 0)
            numbers.bare.insert(number);
        else
            continue;
        numbers.past = std::max(numbers.past, number + 1);
    }
    return numbers;
}

// One after every number in use, as long as a start lists it; a folder of the highest number a
// start lists (a copied or planted one) leaves no number after it, so the lowest number that no
// folder bears serves instead.
int numberForANewFolder(const FolderNumbers& numbers)
{
    if (numbers.past <= FolderTree::kMaxNumber)
        return numbers.past;
    std::set<int> used = numbers.lettered;
    used.insert(numbers.bare.begin(), numbers.bare.end());
    int free = 0;
    for (const int number : used)
    {
        if (number != free)
            break;
        ++free;
    }
    return free;
}

void log(const std::string& line)
{
    juce::Logger::writeToLog(juce::String::fromUTF8(line.c_str()));
}

} // namespace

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
    FileAccess file(CCPFileIO::create(settings));
    const int opened = file->open(relativePath.c_str(), "w");
    if (opened != 0)
        return opened;
    const int written = file->write(name.data(), 1, static_cast<int>(name.size()));
    const int closed = file->close();
    return written != 0 ? written : closed;
}

int FolderTree::writeEmptyFile(ProductSettings* settings, const std::string& relativePath)
{
    FileAccess file(CCPFileIO::create(settings));
    const int opened = file->open(relativePath.c_str(), "w");
    if (opened != 0)
        return opened;
    return file->close();
}

bool FolderTree::opens(ProductSettings* settings, const std::string& relativePath)
{
    FileAccess file(CCPFileIO::create(settings));
    if (file->open(relativePath.c_str(), "rb") != 0)
        return false;
    file->close();
    return true;
}

std::vector<int> FolderTree::listEntries(ProductSettings* settings, const std::string& parent, char letter,
                                         const char* nameFile, bool repair)
{
    const std::vector<std::string> names = folderNames(settings, parent);
    if (repair)
        FolderChange::sweep(parent, names);
    FolderNumbers onDisk = numbersIn(names, letter);
    const auto holdsEntry = [&](const std::string& folder) {
        if (opens(settings, join(settings, join(settings, parent, folder), nameFile)))
            return true;
        log("Skipped the library folder " + join(settings, parent, folder) + ", which holds no name file "
            + nameFile);
        return false;
    };

    std::vector<int> numbers;
    for (int number : onDisk.lettered)
        if (holdsEntry(numbered(letter, number)))
            numbers.push_back(number);

    // A renumbering moves each folder to its bare number and on to its lettered name: a folder
    // found under a bare number is finished on its way, keeping its place in the order where its
    // lettered name is free.
    FileAccess file(CCPFileIO::create(settings));
    for (int number : onDisk.bare)
    {
        const std::string bare = std::to_string(number);
        if (!holdsEntry(bare))
            continue;
        if (!repair)
        {
            log("Skipped the library folder " + join(settings, parent, bare)
                + ", left by a renumbering cut short: another process holds the library");
            continue;
        }
        const int renamed = onDisk.lettered.count(number) == 0 ? number : numberForANewFolder(onDisk);
        const std::string name = numbered(letter, renamed);
        if (file->renameEntry(parent.c_str(), bare.c_str(), name.c_str()) != 0)
        {
            log("Skipped the library folder " + join(settings, parent, bare)
                + ", left by a renumbering cut short: it cannot be renamed to " + name);
            continue;
        }
        log("Renamed the library folder " + join(settings, parent, bare) + ", left by a renumbering cut short, to "
            + name);
        onDisk.lettered.insert(renamed);
        onDisk.past = std::max(onDisk.past, renamed + 1);
        numbers.push_back(renamed);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

bool FolderTree::inPositions(const std::vector<int>& numbers)
{
    for (std::size_t i = 0; i < numbers.size(); ++i)
        if (numbers[i] != static_cast<int>(i))
            return false;
    return true;
}

int FolderTree::freeNumber(ProductSettings* settings, const std::string& parent, char letter)
{
    return numberForANewFolder(numbersIn(folderNames(settings, parent), letter));
}

int FolderTree::removeFolder(ProductSettings* settings, const std::string& relativePath, const char* what)
{
    const std::string separator = settings != nullptr ? settings->getSeparator() : std::string("/");
    const std::size_t cut = relativePath.rfind(separator);
    if (cut == std::string::npos)
        return FolderChange::remove(std::string(), relativePath, what);
    return FolderChange::remove(relativePath.substr(0, cut), relativePath.substr(cut + separator.size()), what);
}
