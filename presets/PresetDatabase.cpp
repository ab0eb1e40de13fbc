#include "presets/PresetDatabase.h"

#include "presets/BankChunk.h"
#include "presets/CBank.h"
#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/CSubBank.h"
#include "presets/EntryMark.h"
#include "presets/EntryName.h"
#include "presets/FolderTree.h"
#include "presets/LibraryFileLock.h"
#include "presets/LibraryFingerprint.h"
#include "presets/ProductSettings.h"
#include "presets/RegularFileInputStream.h"
#include "presets/StartWaitBudget.h"
#include "platform/os/SystemFolders.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <unordered_map>

namespace
{

using FileAccess = std::unique_ptr<CCPFileIO>;

// The library's generation in this process, and whether it is behind a change of another process
// (PresetDatabase::getGeneration, isBehindOtherInstances).
std::atomic<std::uint64_t> generation {0};
std::atomic<bool> behindOthers {false};

FileAccess newFileAccess(ProductSettings* settings)
{
    return FileAccess(CCPFileIO::create(settings));
}

// The first token of a name file is the name (empty when there is none); the second one, when
// asked for, carries the factory mark of a bank.
int readNameFile(ProductSettings* settings, const std::string& relativePath, std::string& name,
                 std::string* mark = nullptr)
{
    FileAccess file = newFileAccess(settings);
    const int opened = file->open(relativePath.c_str(), "rb");
    if (opened != 0)
        return opened;
    char token[CCPFileIO::kNameSize];
    name = file->readToken(token, CCPFileIO::kNameSize) == 0 ? token : "";
    if (mark != nullptr)
        *mark = file->readToken(token, CCPFileIO::kNameSize) == 0 ? token : "";
    file->close();
    return 0;
}

// The names of one level of the tree, in the order a walk meets them. A name read from a name
// file or the tree cache becomes a valid entry name; one that is empty gets a default name that
// no earlier sibling has.
class LevelNames
{
public:
    std::string take(const std::string& raw)
    {
        std::string name = makeEntryName(raw);
        if (name.empty())
            name = uniqueEntryName(name, [this](const std::string& candidate) {
                return std::find(names.begin(), names.end(), candidate) != names.end();
            });
        names.push_back(name);
        return name;
    }

private:
    std::vector<std::string> names;
};

// A count as the tree cache carries it: decimal, at least two digits.
std::string cacheCountText(int count)
{
    std::string digits = std::to_string(std::abs(count));
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    return count < 0 ? "-" + digits : digits;
}

// The name an entry takes when renamed to requested: its own name stays as it is, even where a
// sibling has the same one (an older library may hold such twins); any other name is made unique
// among the siblings, the entry itself not counted.
std::string uniqueRename(const std::string& requested, const std::string& own,
                         const std::function<bool(const std::string&)>& siblingHas)
{
    return requested == own ? own : uniqueEntryName(requested, siblingHas);
}

// Factory banks first, then by name in unsigned byte order.
bool compareBanks(const CBank* a, const CBank* b)
{
    if (a->isWritable() != b->isWritable())
        return !a->isWritable();
    return a->getName() < b->getName();
}

// Puts the lists of a tree in the order the changes keep them: banks as sortBanks, sub-banks and
// presets by name.
void sortLibraryTree(std::vector<CBank*>& tree)
{
    std::stable_sort(tree.begin(), tree.end(), compareBanks);
    for (CBank* bank : tree)
        bank->sortSubBanks();
}

// Writes one chunk of the tree cache; a payload that does not fit is left out, so a damaged
// cache fails to read back rather than carrying a wrong name.
void putCacheChunk(BankChunk& chunk, const char* tag, const std::string& payload)
{
    chunk.setTag(tag);
    if (chunk.setPayload(payload.data(), static_cast<int>(payload.size())) == 0)
        chunk.write();
}

int getChunkText(BankChunk& chunk, const char* tag, std::string& text)
{
    const int result = chunk.read(tag);
    if (result != 0)
        return result;
    char payload[BankChunk::kMaxPayload + 1];
    chunk.getPayloadText(payload);
    text.assign(payload, static_cast<std::size_t>(chunk.getLength()));
    return 0;
}

// A count of the tree cache; a count that is not a positive number is refused.
int getChunkCount(BankChunk& chunk, const char* tag, int& count)
{
    const int result = chunk.read(tag);
    if (result != 0)
        return result;
    if (chunk.getPayloadInt(&count) != 0 || count <= 0)
        return BankChunk::kBadCount;
    return 0;
}

void logDatabaseLine(const std::string& line)
{
    juce::Logger::writeToLog(juce::String::fromUTF8(line.c_str()));
}

// A new sub-bank holding one new preset, in memory.
// A new preset node; its files are made from the entries of sound, when given, as an import
// makes them from a bank file's.
std::unique_ptr<CPreset> newPreset(const std::string& presetName, const CPreset* sound)
{
    auto preset = std::make_unique<CPreset>();
    preset->setName(presetName);
    for (int i = 0; sound != nullptr && i < sound->getNumParams(); ++i)
        preset->addParam(new PresetParam(sound->getParam(i)->getKey().c_str(), sound->getParam(i)->getValue().c_str()));
    return preset;
}

std::unique_ptr<CSubBank> newSubBank(ProductSettings* settings, const std::string& subBankName,
                                     const std::string& presetName, const CPreset* sound)
{
    auto sub = std::make_unique<CSubBank>(settings);
    sub->setName(subBankName);
    sub->addPreset(newPreset(presetName, sound).release(), std::string(), -1, false);
    return sub;
}

// Whether the folder holds the entry called name that was born with mark: its name file names
// it (a name read from it becomes a valid entry name, as at a start, where an empty one became a
// default name), and its mark is the entry's.
bool holdsEntry(ProductSettings* settings, const std::string& folder, const char* nameFile, const std::string& name,
                std::uint64_t mark)
{
    std::string read;
    if (readNameFile(settings, FolderTree::join(settings, folder, nameFile), read) != 0)
        return false;
    read = makeEntryName(read);
    return (read == name || (read.empty() && name.rfind(kDefaultEntryName, 0) == 0))
           && EntryMark::continues(mark, EntryMark::read(folder));
}

// The folders of a sub-bank and of one of its presets, below the folder of their bank.
std::string subBankFolderPath(ProductSettings* settings, const std::string& bankPath, const CSubBank& subBank)
{
    return FolderTree::join(settings, bankPath, FolderTree::numbered('B', subBank.getFolderNumber()));
}

std::string presetFolderPath(ProductSettings* settings, const std::string& bankPath, const CSubBank& subBank,
                             const CPreset& preset)
{
    return FolderTree::join(settings, subBankFolderPath(settings, bankPath, subBank),
                            FolderTree::numbered('I', preset.getFolderNumber()));
}

// A name for the new entries below a new bank or sub-bank, which have no siblings yet.
std::string firstEntryName(const std::string& requested)
{
    return uniqueEntryName(requested, [](const std::string&) { return false; });
}

// The nodes of one level of a tree by the numbers of their folders, which are unique in a level.
template <typename Node, typename Parent>
std::unordered_map<int, const Node*> byFolder(const Parent& parent, int count, Node* (Parent::*childAt)(int) const,
                                              int (Node::*folderOf)() const)
{
    std::unordered_map<int, const Node*> nodes;
    for (int i = 0; i < count; ++i)
    {
        const Node* node = (parent.*childAt)(i);
        nodes.emplace((node->*folderOf)(), node);
    }
    return nodes;
}

// The node of an older tree that is the same entry as node: the same folder, whose name file
// held the same name, and whose mark is the one the entry was born with (an entry made later in
// its place has a mark of its own).
template <typename Node>
const Node* sameEntry(const std::unordered_map<int, const Node*>& older, const Node& node, int (Node::*folderOf)() const)
{
    const auto found = older.find((node.*folderOf)());
    return found != older.end() && found->second->getName() == node.getName()
                   && EntryMark::continues(found->second->getMark(), node.getMark())
               ? found->second
               : nullptr;
}

// The two change counts as one number that moves whenever either moves.
std::uint64_t mixCounts(std::uint64_t own, std::uint64_t shared)
{
    return own * 0x9E3779B97F4A7C15ull ^ shared;
}

// Whether the library folder may be reached from other user data folders than its parent: a link.
bool isReachedElsewhere(const std::filesystem::path& folder)
{
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(folder, error));
}

} // namespace

PresetDatabase::PresetDatabase(ProductSettings* settings, int waitMs)
    : settings(settings),
      fileLock(std::make_unique<LibraryFileLock>(os::SystemFolders::getUserDataFolder() + "/"
                                                 + LibraryFileLock::kFileName))
{
    // The library folder holds its own lock file, so it is made before its first bank; without a
    // user data folder there is neither.
    const std::filesystem::path folder = libraryFolderPath();
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::create_directory(folder, ignored);
    folderLock = std::make_unique<LibraryFileLock>(folder.empty() ? std::string()
                                                                  : (folder / LibraryFileLock::kFileName).string());
    reachedElsewhere = isReachedElsewhere(folder);
    if (reachedElsewhere)
        logDatabaseLine("The library folder " + folder.string()
                        + " is a link, which other user data folders may share: the library is read again from its "
                          "folders before each change, and looked at every second");

    const Hold hold(*this, waitMs);
    resetAllBank();
    if (hold.isHeld())
    {
        knownCount = readCount();
        if (!knownCount)
            fingerprint = LibraryFingerprint::take(folder.string());
        checkSessionMarker();
    }
    else
    {
        logDatabaseLine("Another process kept the library's lock file for the whole wait: the library is read without "
            "writing, and read again before its first change");
        rebuildPending = true;
    }
    if (loadCache() != 0)
    {
        destroyBanks();
        rebuildPending = true;
        loadCache();
    }
    sortLibraryTree(banks);
    rebuildAllBank();
    // What a library object that went before found and had yet to read is in this read.
    behindOthers.store(false);
}

PresetDatabase::~PresetDatabase()
{
    const os::ScopedLock guard(getLock());
    saveCache(false);
    destroyBanks();
}

PresetDatabase::Hold::Hold(PresetDatabase& database, int waitMs) : database(database)
{
    getLock().lock();
    const auto start = std::chrono::steady_clock::now();
    held = database.fileLock->acquire(waitMs);
    if (held)
    {
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        held = database.folderLock->acquire(std::max(0, waitMs - (int)waited.count()));
        if (!held)
            database.fileLock->release();
    }
    outermost = held && database.fileLock->getDepth() == 1;
    if (held)
    {
        StartWaitBudget::tellLockHad();
        return;
    }
    if (waitMs > 0)
        StartWaitBudget::tellWaitRanOut();
    getLock().unlock();
}

PresetDatabase::Hold::~Hold()
{
    if (!held)
        return;
    database.folderLock->release();
    database.fileLock->release();
    getLock().unlock();
}

bool PresetDatabase::Hold::catchUp(int* bank, int* subBank, int* preset)
{
    if (!held || !outermost || readAgain || (database.knownCount && database.knownCount == database.readCount()))
        return true;
    const EntryKey key = bank != nullptr ? database.keyAt(*bank, subBank != nullptr ? *subBank : -1,
                                                          preset != nullptr ? *preset : -1)
                                         : EntryKey();
    database.readAgain();
    readAgain = true;
    // A position that addressed nothing stays as it is: the change answers for it.
    if (!key.isSet())
        return true;
    int foundBank = -1;
    int foundSubBank = -1;
    int foundPreset = -1;
    if (!database.locate(key, foundBank, foundSubBank, foundPreset))
        return false;
    *bank = foundBank;
    if (subBank != nullptr)
        *subBank = foundSubBank;
    if (preset != nullptr)
        *preset = foundPreset;
    return true;
}

std::optional<std::uint64_t> PresetDatabase::readCount()
{
    const std::optional<std::uint64_t> own = fileLock->readCount();
    const std::optional<std::uint64_t> shared = folderLock->readCount();
    if (!own || !shared || reachedElsewhere)
        return std::nullopt;
    return mixCounts(*own, *shared);
}

std::string PresetDatabase::libraryFolderPath() const
{
    const std::string userData = os::SystemFolders::getUserDataFolder();
    return userData.empty() ? std::string() : userData + "/" + settings->getPresetFolder();
}

void PresetDatabase::readAgain()
{
    const std::optional<std::uint64_t> count = readCount();
    // Taken before the walk: a change that comes during it changes the fingerprint again.
    const std::optional<std::uint64_t> print =
        count ? std::nullopt : std::optional<std::uint64_t>(LibraryFingerprint::take(libraryFolderPath()));
    std::vector<CBank*> tree;
    readTree(tree, fileLock->isHeld());
    for (CBank* bank : putTreeInPlace(std::move(tree), count))
        delete bank;
    fingerprint = print;
}

std::vector<CBank*> PresetDatabase::putTreeInPlace(std::vector<CBank*> tree, std::optional<std::uint64_t> count)
{
    const os::ScopedLock guard(getLock());
    reloadRunning = true;
    knownCount = count;
    carryEntryIds(banks, tree);
    banks.swap(tree);
    rebuildAllBank();
    // Only once the generation has moved on: a snapshot taken before it stays stale.
    behindOthers.store(false);
    notifyBanksChanged();
    notifySubBanksChanged();
    notifyPresetsChanged();
    reloadRunning = false;
    return tree;
}

void PresetDatabase::carryEntryIds(const std::vector<CBank*>& previous, const std::vector<CBank*>& current)
{
    std::unordered_map<int, const CBank*> oldBanks;
    for (const CBank* bank : previous)
        oldBanks.emplace(bank->getFolderIndex(), bank);
    for (CBank* bank : current)
    {
        const CBank* old = sameEntry(oldBanks, *bank, &CBank::getFolderIndex);
        if (old == nullptr)
            continue;
        bank->takeEntryId(old->getEntryId());
        const auto oldSubBanks = byFolder(*old, old->getNumSubBanks(), &CBank::getSubBank, &CSubBank::getFolderNumber);
        for (int s = 0; s < bank->getNumSubBanks(); ++s)
        {
            CSubBank* sub = bank->getSubBank(s);
            const CSubBank* oldSub = sameEntry(oldSubBanks, *sub, &CSubBank::getFolderNumber);
            if (oldSub == nullptr)
                continue;
            sub->takeEntryId(oldSub->getEntryId());
            const auto oldPresets =
                byFolder(*oldSub, oldSub->getNumPresets(), &CSubBank::getPreset, &CPreset::getFolderNumber);
            for (int p = 0; p < sub->getNumPresets(); ++p)
            {
                CPreset* entry = sub->getPreset(p);
                if (const CPreset* oldEntry = sameEntry(oldPresets, *entry, &CPreset::getFolderNumber))
                    entry->takeEntryId(oldEntry->getEntryId());
            }
        }
    }
}

int PresetDatabase::refuseBusy(const std::string& what)
{
    logDatabaseLine("Cannot " + what
                    + ": another process kept the library's lock file for the whole wait; nothing was written");
    return kBusy;
}

os::CriticalSection& PresetDatabase::getLock()
{
    static os::CriticalSection lock;
    return lock;
}

std::uint64_t PresetDatabase::getGeneration()
{
    return generation.load();
}

bool PresetDatabase::isBehindOtherInstances()
{
    return behindOthers.load();
}

void PresetDatabase::bumpGeneration()
{
    generation.fetch_add(1);
}

void PresetDatabase::clearLists()
{
    const os::ScopedLock guard(getLock());
    listeners.clear();
    destroyBanks();
}

void PresetDatabase::destroyBanks()
{
    bumpGeneration();
    // "All" lets go of its references before the presets they point at go
    resetAllBank();
    for (CBank* bank : banks)
        delete bank;
    banks.clear();
}

void PresetDatabase::resetAllBank()
{
    // the sub-banks of "All" go with it; the presets they list belong to the real sub-banks
    allBank = std::make_unique<CBank>(settings);
    allBank->setName(kAllBankName);
    allBank->setWritable(false);
}

CBank* PresetDatabase::findRealBank(int bank) const
{
    if (bank < 0 || bank >= static_cast<int>(banks.size()))
        return nullptr;
    return banks[static_cast<std::size_t>(bank)];
}

int PresetDatabase::getNumBanks() const
{
    const os::ScopedLock guard(getLock());
    return static_cast<int>(banks.size());
}

int PresetDatabase::getNumBanksWithAll() const
{
    const os::ScopedLock guard(getLock());
    return static_cast<int>(banks.size()) + 1;
}

CBank* PresetDatabase::getBank(int bank) const
{
    const os::ScopedLock guard(getLock());
    if (bank == static_cast<int>(banks.size()))
        return allBank.get();
    return findRealBank(bank);
}

int PresetDatabase::findBank(const std::string& name) const
{
    const os::ScopedLock guard(getLock());
    for (std::size_t i = 0; i < banks.size(); ++i)
        if (banks[i]->getName() == name)
            return static_cast<int>(i);
    return -1;
}

std::string PresetDatabase::getBankName(int bank) const
{
    const os::ScopedLock guard(getLock());
    const CBank* node = getBank(bank);
    return node != nullptr ? node->getName() : std::string(kErrorName);
}

std::string PresetDatabase::getSubBankName(int bank, int subBank) const
{
    const os::ScopedLock guard(getLock());
    const CBank* node = getBank(bank);
    const CSubBank* sub = node != nullptr ? node->getSubBank(subBank) : nullptr;
    return sub != nullptr ? sub->getName() : std::string(kErrorName);
}

std::string PresetDatabase::getPresetName(int bank, int subBank, int preset) const
{
    const os::ScopedLock guard(getLock());
    const CBank* node = getBank(bank);
    const CSubBank* sub = node != nullptr ? node->getSubBank(subBank) : nullptr;
    const CPreset* entry = sub != nullptr ? sub->getPreset(preset) : nullptr;
    return entry != nullptr ? entry->getName() : std::string(kErrorName);
}

int PresetDatabase::getNumSubBanks(int bank) const
{
    const os::ScopedLock guard(getLock());
    const CBank* node = getBank(bank);
    return node != nullptr ? node->getNumSubBanks() : 0;
}

int PresetDatabase::getNumPresets(int bank, int subBank) const
{
    const os::ScopedLock guard(getLock());
    const CBank* node = getBank(bank);
    if (node == nullptr)
        return -1;
    const CSubBank* sub = node->getSubBank(subBank);
    if (sub == nullptr)
        return node == allBank.get() ? 0 : -1;
    return sub->getNumPresets();
}

bool PresetDatabase::isBankWritable(int bank) const
{
    const os::ScopedLock guard(getLock());
    const CBank* node = findRealBank(bank);
    return node != nullptr && node->isWritable();
}

EntryKey PresetDatabase::keyAt(int bank, int subBank, int preset) const
{
    const os::ScopedLock guard(getLock());
    EntryKey key;
    if (bank == static_cast<int>(banks.size()))
    {
        const CSubBank* merged = subBank >= 0 ? allBank->getSubBank(subBank) : nullptr;
        const CPreset* entry = merged != nullptr && preset >= 0 ? merged->getPreset(preset) : nullptr;
        if (entry == nullptr)
            return key;
        key = keyAt(entry->getRealBank(), entry->getRealSubBank(), entry->getRealPreset());
        // "All" lists the real node itself: a real place that holds another node is stale.
        if (key.preset != entry->getEntryId())
            return {};
        key.viaAll = true;
        return key;
    }
    const CBank* bankNode = findRealBank(bank);
    const CSubBank* sub = bankNode != nullptr && subBank >= 0 ? bankNode->getSubBank(subBank) : nullptr;
    const CPreset* entry = sub != nullptr && preset >= 0 ? sub->getPreset(preset) : nullptr;
    if (bankNode == nullptr || (subBank >= 0 && sub == nullptr) || (preset >= 0 && entry == nullptr))
        return key;
    key.bank = bankNode->getEntryId();
    key.subBank = sub != nullptr ? sub->getEntryId() : 0;
    key.preset = entry != nullptr ? entry->getEntryId() : 0;
    return key;
}

bool PresetDatabase::locate(const EntryKey& key, int& bank, int& subBank, int& preset) const
{
    const os::ScopedLock guard(getLock());
    for (int b = 0; b < static_cast<int>(banks.size()); ++b)
    {
        const CBank* bankNode = banks[static_cast<std::size_t>(b)];
        if (bankNode->getEntryId() != key.bank)
            continue;
        if (key.subBank == 0)
        {
            bank = b;
            subBank = preset = -1;
            return true;
        }
        for (int s = 0; s < bankNode->getNumSubBanks(); ++s)
        {
            const CSubBank* sub = bankNode->getSubBank(s);
            if (sub->getEntryId() != key.subBank)
                continue;
            if (key.preset == 0)
            {
                bank = b;
                subBank = s;
                preset = -1;
                return true;
            }
            for (int p = 0; p < sub->getNumPresets(); ++p)
            {
                const CPreset* entry = sub->getPreset(p);
                if (entry->getEntryId() != key.preset)
                    continue;
                if (!key.viaAll)
                {
                    bank = b;
                    subBank = s;
                    preset = p;
                    return true;
                }
                // "All" lists the node itself, in its sub-bank of the same name.
                const int merged = allBank->findSubBank(sub->getName());
                const CSubBank* mergedNode = allBank->getSubBank(merged);
                for (int listed = 0; mergedNode != nullptr && listed < mergedNode->getNumPresets(); ++listed)
                    if (mergedNode->getPreset(listed) == entry)
                    {
                        bank = static_cast<int>(banks.size());
                        subBank = merged;
                        preset = listed;
                        return true;
                    }
                return false;
            }
            return false;
        }
        return false;
    }
    return false;
}

bool PresetDatabase::confirmOnDisk(const EntryKey& key)
{
    const os::ScopedLock guard(getLock());
    EntryKey real = key;
    real.viaAll = false;
    int bank = -1;
    int subBank = -1;
    int preset = -1;
    if (!locate(real, bank, subBank, preset))
        return false;
    const CBank* bankNode = findRealBank(bank);
    const CSubBank* sub = subBank >= 0 ? bankNode->getSubBank(subBank) : nullptr;
    const CPreset* entry = sub != nullptr && preset >= 0 ? sub->getPreset(preset) : nullptr;
    if (holdsOnDisk(bankNode, sub, entry))
        return true;
    refuseStale("change the entry " + bankNode->getName() + (sub != nullptr ? " / " + sub->getName() : "")
                + (entry != nullptr ? " / " + entry->getName() : ""));
    return false;
}

std::optional<EntryLocator> PresetDatabase::locatorOf(const EntryKey& preset) const
{
    const os::ScopedLock guard(getLock());
    EntryKey real = preset;
    real.viaAll = false;
    int bank = -1;
    int subBank = -1;
    int index = -1;
    if (real.preset == 0 || !locate(real, bank, subBank, index))
        return std::nullopt;
    return locatorOf(*findRealBank(bank)->getSubBank(subBank)->getPreset(index), preset.viaAll);
}

std::optional<EntryLocator> PresetDatabase::locatorOf(const CPreset& preset, bool viaAll) const
{
    const CBank* bank = findRealBank(preset.getRealBank());
    const CSubBank* subBank = bank != nullptr ? bank->getSubBank(preset.getRealSubBank()) : nullptr;
    if (subBank == nullptr)
        return std::nullopt;
    EntryLocator locator;
    locator.bankFolder = bank->getFolderIndex();
    locator.subBankFolder = subBank->getFolderNumber();
    locator.presetFolder = preset.getFolderNumber();
    locator.viaAll = viaAll;
    locator.bankNameCheck = EntryLocator::checkOfBankName(bank->getName());
    locator.presetMark = EntryLocator::carriedMark(preset.getMark());
    return locator;
}

EntryKey PresetDatabase::keyOfLocator(const EntryLocator& locator, const std::string& bankName,
                                      const std::string& subBankName, const std::string& presetName) const
{
    const os::ScopedLock guard(getLock());
    if (locator.viaAll && bankName != kAllBankName)
        return {};
    // The folders of a level hold one entry each, and the names of siblings differ, so only a
    // locator without folders of an entry of "All", whose path names no bank, may fit several
    // presets, which their marks then tell apart; a locator that fits several names none.
    const bool folders = locator.carriesFolders;
    EntryKey found;
    int fits = 0;
    for (int b = 0; b < static_cast<int>(banks.size()); ++b)
    {
        const CBank* bankNode = banks[static_cast<std::size_t>(b)];
        if ((folders && bankNode->getFolderIndex() != locator.bankFolder)
            || EntryLocator::checkOfBankName(bankNode->getName()) != locator.bankNameCheck
            || (!locator.viaAll && bankNode->getName() != bankName))
            continue;
        for (int s = 0; s < bankNode->getNumSubBanks(); ++s)
        {
            const CSubBank* sub = bankNode->getSubBank(s);
            if ((folders && sub->getFolderNumber() != locator.subBankFolder) || sub->getName() != subBankName)
                continue;
            for (int p = 0; p < sub->getNumPresets(); ++p)
            {
                const CPreset* entry = sub->getPreset(p);
                if ((folders && entry->getFolderNumber() != locator.presetFolder) || entry->getName() != presetName
                    || !locator.fitsMark(entry->getMark()))
                    continue;
                found = keyAt(b, s, p);
                found.viaAll = locator.viaAll;
                ++fits;
            }
        }
    }
    return fits == 1 ? found : EntryKey();
}

CCPFileIO* PresetDatabase::openParameters(int bank, int subBank, int preset, const char* mode)
{
    const os::ScopedLock guard(getLock());
    const CBank* bankNode = findRealBank(bank);
    const CSubBank* sub = bankNode != nullptr ? bankNode->getSubBank(subBank) : nullptr;
    const CPreset* entry = sub != nullptr ? sub->getPreset(preset) : nullptr;
    if (entry == nullptr)
        return nullptr;

    const std::string presetPath =
        presetFolderPath(settings, bankFolderPath(bankNode->getFolderIndex()), *sub, *entry);
    // A preset's file is written only into a folder whose name files name the preset, its
    // sub-bank and its bank: never into another entry's folder, whatever happened on disk since
    // the library was read.
    if (std::strchr(mode, 'w') != nullptr && !holdsOnDisk(bankNode, sub, entry))
    {
        refuseStale("write the preset " + entry->getName() + " into its folder " + presetPath);
        return nullptr;
    }
    const std::string path = FolderTree::join(settings, presetPath, FolderTree::kParameterFile);
    FileAccess file = newFileAccess(settings);
    if (file->open(path.c_str(), mode) != 0)
        return nullptr;
    return file.release();
}

bool PresetDatabase::canReplaceParameters(int bank, int subBank, int preset) const
{
    const os::ScopedLock guard(getLock());
    const CBank* bankNode = findRealBank(bank);
    const CSubBank* sub = bankNode != nullptr ? bankNode->getSubBank(subBank) : nullptr;
    const CPreset* entry = sub != nullptr ? sub->getPreset(preset) : nullptr;
    const std::string userData = os::SystemFolders::getUserDataFolder();
    if (entry == nullptr || userData.empty())
        return true;
    const std::string path =
        userData + "/"
        + FolderTree::join(settings, presetFolderPath(settings, bankFolderPath(bankNode->getFolderIndex()), *sub, *entry),
                           FolderTree::kParameterFile);
    using Check = RegularFileInputStream::Check;
    const Check check = RegularFileInputStream(path, CCPFileIO::kMaxParameterFileSize).getCheck();
    if (check == Check::opened || check == Check::missing)
        return true;
    RegularFileInputStream::logSkipped("a preset file that a save would replace", path, check,
                                       CCPFileIO::kMaxParameterFileSize);
    return false;
}

CCPFileIO* PresetDatabase::openParametersForWrite(int bank, int subBank, int preset)
{
    // The file changes once it is written and closed; the writer rebuilds "All" after that,
    // which moves the generation on again. The count moves on under the writer's hold, which
    // lasts until the file is in place.
    bumpGeneration();
    CCPFileIO* file = openParameters(bank, subBank, preset, "wb");
    if (file != nullptr)
        flagOtherInstances();
    return file;
}

CCPFileIO* PresetDatabase::openParametersForRead(int bank, int subBank, int preset)
{
    return openParameters(bank, subBank, preset, "rt");
}

void PresetDatabase::addListener(PresetTreeListener* listener)
{
    const os::ScopedLock guard(getLock());
    listeners.push_back(listener);
}

void PresetDatabase::removeListener(PresetTreeListener* listener)
{
    const os::ScopedLock guard(getLock());
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
        listeners.erase(found);
}

// The live list is walked by position, so a listener that removes itself is never called again.
void PresetDatabase::notifyBanksChanged()
{
    const os::ScopedLock guard(getLock());
    for (std::size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->banksChanged();
}

void PresetDatabase::notifySubBanksChanged()
{
    const os::ScopedLock guard(getLock());
    for (std::size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->subBanksChanged();
}

void PresetDatabase::notifyPresetsChanged()
{
    const os::ScopedLock guard(getLock());
    for (std::size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->presetsChanged();
}

void PresetDatabase::finishChange(void (PresetDatabase::*notify)())
{
    rebuildAllBank();
    (this->*notify)();
    flagOtherInstances();
}

int PresetDatabase::createBank(std::string& bankName, std::string& subBankName, std::string& presetName,
                               const CPreset* sound)
{
    Hold hold(*this);
    if (!hold.isHeld())
        return refuseBusy("make the new bank " + bankName);
    hold.catchUp();
    bankName = uniqueEntryName(bankName, [this](const std::string& name) { return findBank(name) >= 0; });
    subBankName = firstEntryName(subBankName);
    presetName = firstEntryName(presetName);
    auto bank = std::make_unique<CBank>(settings);
    bank->setName(bankName);
    bank->addSubBank(newSubBank(settings, subBankName, presetName, sound).release(), std::string(), false);

    // The whole bank is built aside and enters the library in one step (FolderChange): a step
    // that fails leaves nothing of it.
    const int result = bank->writeToFolderTree(settings->getPresetFolder(), freeBankFolder());
    if (result != 0)
        return refuseChange("Cannot make the new bank " + bankName + "; the library stays as it was", result);
    banks.push_back(bank.release());
    sortBanks();
    notifyPresetsChanged();
    notifySubBanksChanged();
    notifyBanksChanged();
    flagOtherInstances();
    return 0;
}

int PresetDatabase::createSubBank(std::string& subBankName, std::string& presetName, int bank, const CPreset* sound)
{
    Hold hold(*this);
    if (!hold.isHeld())
        return refuseBusy("make the new sub-bank " + subBankName);
    if (!hold.catchUp(&bank))
        return refuseGone("make the new sub-bank " + subBankName);
    CBank* bankNode = findRealBank(bank);
    if (bankNode == nullptr)
        return -1;
    if (!holdsOnDisk(bankNode))
        return refuseStale("make the new sub-bank " + subBankName + " in the bank " + bankNode->getName());
    subBankName = uniqueEntryName(subBankName,
                             [bankNode](const std::string& name) { return bankNode->findSubBank(name) >= 0; });
    presetName = firstEntryName(presetName);
    std::unique_ptr<CSubBank> sub = newSubBank(settings, subBankName, presetName, sound);
    const int result = bankNode->addSubBank(sub.get(), bankFolderPath(bankNode->getFolderIndex()), true);
    if (result != 0)
        return refuseChange("Cannot make the new sub-bank " + subBankName + " in the bank " + bankNode->getName()
                                + "; the library stays as it was",
                            result);
    sub.release();
    bankNode->sortSubBanks();
    rebuildAllBank();
    notifyPresetsChanged();
    notifySubBanksChanged();
    flagOtherInstances();
    return 0;
}

int PresetDatabase::createPreset(std::string& presetName, int bank, int subBank, const CPreset* sound)
{
    Hold hold(*this);
    if (!hold.isHeld())
        return refuseBusy("make the new preset " + presetName);
    if (!hold.catchUp(&bank, &subBank))
        return refuseGone("make the new preset " + presetName);
    CBank* bankNode = findRealBank(bank);
    CSubBank* sub = bankNode != nullptr ? bankNode->getSubBank(subBank) : nullptr;
    if (sub == nullptr)
        return -1;
    if (!holdsOnDisk(bankNode, sub))
        return refuseStale("make the new preset " + presetName + " in the sub-bank " + sub->getName());
    presetName = uniqueEntryName(presetName, [sub](const std::string& name) { return sub->findPreset(name) >= 0; });
    std::unique_ptr<CPreset> preset = newPreset(presetName, sound);
    const int result =
        sub->addPreset(preset.get(), bankFolderPath(bankNode->getFolderIndex()), sub->getFolderNumber(), true);
    if (result != 0)
        return refuseChange("Cannot make the new preset " + presetName + " in the sub-bank " + sub->getName()
                                + "; the library stays as it was",
                            result);
    preset.release();
    sub->sortPresets();
    finishChange(&PresetDatabase::notifyPresetsChanged);
    return 0;
}

int PresetDatabase::renameBank(std::string& name, int bank)
{
    Hold hold(*this);
    if (!hold.isHeld())
        return refuseBusy("rename a bank to " + name);
    if (!hold.catchUp(&bank))
        return refuseGone("rename a bank to " + name);
    CBank* bankNode = findRealBank(bank);
    if (bankNode == nullptr)
        return -1;
    name = uniqueRename(name, bankNode->getName(), [this, bankNode](const std::string& candidate) {
        return std::any_of(banks.begin(), banks.end(),
                           [&](const CBank* other) { return other != bankNode && other->getName() == candidate; });
    });
    const std::string old = bankNode->getName();
    if (name == old)
        return 0;
    if (!holdsOnDisk(bankNode))
        return refuseStale("rename the bank " + old + " to " + name);
    // The name file is the one step of a rename: the entry keeps its folder.
    const int result = writeBankNameFile(name, bank);
    if (result != 0)
        return refuseRename("bank", old, name, result);
    bankNode->setName(name);
    sortBanks();
    finishChange(&PresetDatabase::notifyBanksChanged);
    return 0;
}

int PresetDatabase::renameSubBank(std::string& name, int bank, int subBank)
{
    Hold hold(*this);
    if (!hold.isHeld())
        return refuseBusy("rename a sub-bank to " + name);
    if (!hold.catchUp(&bank, &subBank))
        return refuseGone("rename a sub-bank to " + name);
    CBank* bankNode = findRealBank(bank);
    CSubBank* sub = bankNode != nullptr ? bankNode->getSubBank(subBank) : nullptr;
    if (sub == nullptr)
        return -1;
    name = uniqueRename(name, sub->getName(), [bankNode, sub](const std::string& candidate) {
        for (int i = 0; i < bankNode->getNumSubBanks(); ++i)
            if (bankNode->getSubBank(i) != sub && bankNode->getSubBank(i)->getName() == candidate)
                return true;
        return false;
    });
    const std::string old = sub->getName();
    if (name == old)
        return 0;
    if (!holdsOnDisk(bankNode, sub))
        return refuseStale("rename the sub-bank " + old + " to " + name);
    const int result = writeSubBankNameFile(name, bankNode->getFolderIndex(), sub->getFolderNumber());
    if (result != 0)
        return refuseRename("sub-bank", old, name, result);
    sub->setName(name);
    bankNode->sortSubBanks();
    finishChange(&PresetDatabase::notifySubBanksChanged);
    return 0;
}

int PresetDatabase::renamePreset(std::string& name, int bank, int subBank, int preset)
{
    Hold hold(*this);
    if (!hold.isHeld())
        return refuseBusy("rename a preset to " + name);
    if (!hold.catchUp(&bank, &subBank, &preset))
        return refuseGone("rename a preset to " + name);
    CBank* bankNode = findRealBank(bank);
    CSubBank* sub = bankNode != nullptr ? bankNode->getSubBank(subBank) : nullptr;
    CPreset* entry = sub != nullptr ? sub->getPreset(preset) : nullptr;
    if (entry == nullptr)
        return -1;
    name = uniqueRename(name, entry->getName(), [sub, entry](const std::string& candidate) {
        for (int i = 0; i < sub->getNumPresets(); ++i)
            if (sub->getPreset(i) != entry && sub->getPreset(i)->getName() == candidate)
                return true;
        return false;
    });
    const std::string old = entry->getName();
    if (name == old)
        return 0;
    if (!holdsOnDisk(bankNode, sub, entry))
        return refuseStale("rename the preset " + old + " to " + name);
    const int result =
        writePresetNameFile(name, bankNode->getFolderIndex(), sub->getFolderNumber(), entry->getFolderNumber());
    if (result != 0)
        return refuseRename("preset", old, name, result);
    entry->setName(name);
    sub->sortPresets();
    finishChange(&PresetDatabase::notifyPresetsChanged);
    return 0;
}

int PresetDatabase::refuseRename(const char* level, const std::string& old, std::string& name, int result)
{
    const std::string line =
        std::string("Cannot rename the ") + level + " " + old + " to " + name + "; it keeps its name";
    name = old;
    return refuseChange(line, result);
}

int PresetDatabase::refuseChange(const std::string& line, int result)
{
    logDatabaseLine(line);
    rebuildAllBank();
    // A change taken back may still have moved folders: other processes read the library again.
    flagOtherInstances();
    return result;
}

int PresetDatabase::refuseGone(const std::string& what)
{
    logDatabaseLine("Cannot " + what
                    + ": another process changed the library, and the entry is no longer in it; nothing was written");
    return kGone;
}

int PresetDatabase::refuseStale(const std::string& what)
{
    logDatabaseLine("Cannot " + what
                    + ": its folder on disk no longer holds it, as another process changed the library unheard; "
                      "nothing was written, and the library is read again");
    knownCount.reset();
    fingerprint.reset();
    return kGone;
}

bool PresetDatabase::holdsOnDisk(const CBank* bank, const CSubBank* subBank, const CPreset* preset) const
{
    const std::string bankPath = bankFolderPath(bank->getFolderIndex());
    if (!holdsEntry(settings, bankPath, FolderTree::kBankNameFile, bank->getName(), bank->getMark()))
        return false;
    if (subBank == nullptr)
        return true;
    if (!holdsEntry(settings, subBankFolderPath(settings, bankPath, *subBank), FolderTree::kSubBankNameFile,
                    subBank->getName(), subBank->getMark()))
        return false;
    return preset == nullptr
           || holdsEntry(settings, presetFolderPath(settings, bankPath, *subBank, *preset),
                         FolderTree::kPresetNameFile, preset->getName(), preset->getMark());
}

void PresetDatabase::markTree(const std::vector<CBank*>& tree, bool adopt) const
{
    // The nodes without a mark, and how each takes the one it is given.
    std::vector<std::string> unmarked;
    std::vector<std::function<void(std::uint64_t)>> give;
    const auto mark = [&](auto& node, const std::string& folder) {
        node.setMark(EntryMark::read(folder));
        if (!adopt || node.getMark() != EntryMark::kNone)
            return;
        unmarked.push_back(folder);
        give.emplace_back([&node](std::uint64_t given) { node.setMark(given); });
    };
    for (CBank* bank : tree)
    {
        const std::string bankPath = bankFolderPath(bank->getFolderIndex());
        mark(*bank, bankPath);
        for (int s = 0; s < bank->getNumSubBanks(); ++s)
        {
            CSubBank* sub = bank->getSubBank(s);
            mark(*sub, subBankFolderPath(settings, bankPath, *sub));
            for (int p = 0; p < sub->getNumPresets(); ++p)
                mark(*sub->getPreset(p), presetFolderPath(settings, bankPath, *sub, *sub->getPreset(p)));
        }
    }
    if (unmarked.empty())
        return;
    const std::vector<std::uint64_t> given = EntryMark::adopt(unmarked);
    for (std::size_t i = 0; i < give.size(); ++i)
        give[i](given[i]);
}

// A removed node is freed only once "All" has been rebuilt without it and the listeners have
// re-read the tree. The other entries keep their folders: the gap stays, and a start reads past it.
int PresetDatabase::deleteBank(int bank)
{
    Hold hold(*this);
    if (!hold.isHeld())
        return refuseBusy("delete a bank");
    if (!hold.catchUp(&bank))
        return refuseGone("delete a bank");
    CBank* bankNode = findRealBank(bank);
    if (bankNode == nullptr)
        return -1;
    if (!holdsOnDisk(bankNode))
        return refuseStale("delete the bank " + bankNode->getName());
    const int deleted = deleteBankFolder(bank);
    if (deleted != 0)
        return refuseChange("Cannot delete the bank " + bankNode->getName() + "; it stays in the library", deleted);
    banks.erase(banks.begin() + bank);
    finishChange(&PresetDatabase::notifyBanksChanged);
    delete bankNode;
    return 0;
}

int PresetDatabase::deleteSubBank(int bank, int subBank)
{
    Hold hold(*this);
    if (!hold.isHeld())
        return refuseBusy("delete a sub-bank");
    if (!hold.catchUp(&bank, &subBank))
        return refuseGone("delete a sub-bank");
    CBank* bankNode = findRealBank(bank);
    CSubBank* sub = bankNode != nullptr ? bankNode->getSubBank(subBank) : nullptr;
    if (sub == nullptr)
        return -1;
    if (!holdsOnDisk(bankNode, sub))
        return refuseStale("delete the sub-bank " + sub->getName());
    const std::string bankPath = bankFolderPath(bankNode->getFolderIndex());
    const int deleted = bankNode->removeSubBank(bankPath, subBank);
    if (deleted != 0)
        return refuseChange("Cannot delete the sub-bank " + sub->getName() + "; it stays in the library", deleted);
    finishChange(&PresetDatabase::notifySubBanksChanged);
    delete sub;
    return 0;
}

int PresetDatabase::deletePreset(int bank, int subBank, int preset)
{
    Hold hold(*this);
    if (!hold.isHeld())
        return refuseBusy("delete a preset");
    if (!hold.catchUp(&bank, &subBank, &preset))
        return refuseGone("delete a preset");
    CBank* bankNode = findRealBank(bank);
    CSubBank* sub = bankNode != nullptr ? bankNode->getSubBank(subBank) : nullptr;
    CPreset* entry = sub != nullptr ? sub->getPreset(preset) : nullptr;
    if (entry == nullptr)
        return -1;
    if (!holdsOnDisk(bankNode, sub, entry))
        return refuseStale("delete the preset " + entry->getName());
    const std::string bankPath = bankFolderPath(bankNode->getFolderIndex());
    const int deleted = sub->removePreset(bankPath, sub->getFolderNumber(), preset);
    if (deleted != 0)
        return refuseChange("Cannot delete the preset " + entry->getName() + "; it stays in the library", deleted);
    finishChange(&PresetDatabase::notifyPresetsChanged);
    delete entry;
    return 0;
}

int PresetDatabase::addBank(CBank* bank, bool createFolder)
{
    const Hold hold(*this);
    if (bank == nullptr)
        return -1;
    if (!hold.isHeld())
        return refuseBusy("take the bank " + bank->getName() + " into the library");
    if (createFolder)
    {
        const int written = bank->writeToFolderTree(settings->getPresetFolder(), freeBankFolder());
        if (written != 0)
            return written;
    }
    else if (bank->getFolderIndex() < 0)
    {
        bank->setFolderIndex(freeBankFolder());
    }
    // Its lists in the order a start reads them in.
    bank->sortSubBanks();
    bumpGeneration();
    banks.push_back(bank);
    return 0;
}

int PresetDatabase::addImportedBank(CBank* bank)
{
    const Hold hold(*this);
    if (!hold.isHeld() || bank == nullptr)
        return -1;
    // The folders the import placed under this hold tell the marks its entries were born with,
    // whichever node of the bank the importer hands over.
    markTree({bank}, false);
    if (addBank(bank, false) != 0)
        return -1;
    sortBanks();
    notifyBanksChanged();
    flagOtherInstances();
    return 0;
}

int PresetDatabase::freeBankFolder() const
{
    return FolderTree::freeNumber(settings, settings->getPresetFolder(), 'P');
}

void PresetDatabase::sortBanks()
{
    const os::ScopedLock guard(getLock());
    std::stable_sort(banks.begin(), banks.end(), compareBanks);
    rebuildAllBank();
}

void PresetDatabase::rebuildAllBank()
{
    const os::ScopedLock guard(getLock());
    bumpGeneration();
    resetAllBank();
    for (int bank = 0; bank < static_cast<int>(banks.size()); ++bank)
        mergeBankIntoAll(bank);
}

void PresetDatabase::mergeBankIntoAll(int bank)
{
    const CBank* bankNode = findRealBank(bank);
    if (bankNode == nullptr)
        return;
    for (int subBank = 0; subBank < bankNode->getNumSubBanks(); ++subBank)
    {
        CSubBank* sub = bankNode->getSubBank(subBank);
        CSubBank* merged = allBank->getSubBank(allBank->findSubBank(sub->getName()));
        if (merged == nullptr)
        {
            merged = new CSubBank(settings);
            merged->setName(sub->getName());
            allBank->addSubBank(merged, std::string(), false);
        }
        for (int preset = 0; preset < sub->getNumPresets(); ++preset)
        {
            CPreset* entry = sub->getPreset(preset);
            entry->setRealLocation(bank, subBank, preset);
            merged->addPresetReference(entry);
        }
    }
}

std::string PresetDatabase::bankFolderPath(int bank) const
{
    return FolderTree::join(settings, settings->getPresetFolder(), FolderTree::numbered('P', bank));
}

int PresetDatabase::writeNameBytes(const std::string& relativePath, const std::string& bytes)
{
    FileAccess file = newFileAccess(settings);
    const int opened = file->open(relativePath.c_str(), "wb");
    if (opened != 0)
        return opened;
    const int written = file->write(bytes.data(), 1, static_cast<int>(bytes.size()));
    const int closed = file->close();
    return written != 0 ? written : closed;
}

int PresetDatabase::writeBankNameFile(const std::string& name, int bank)
{
    const os::ScopedLock guard(getLock());
    const CBank* bankNode = findRealBank(bank);
    std::string bytes = name;
    if (bankNode != nullptr && !bankNode->isWritable())
        bytes += std::string(" ") + kFactoryMark;
    bytes.push_back('\0');
    const int folder = bankNode != nullptr ? bankNode->getFolderIndex() : bank;
    return writeNameBytes(FolderTree::join(settings, bankFolderPath(folder), FolderTree::kBankNameFile), bytes);
}

int PresetDatabase::writeSubBankNameFile(const std::string& name, int bank, int subBank)
{
    const std::string folder = FolderTree::join(settings, bankFolderPath(bank), FolderTree::numbered('B', subBank));
    return writeNameBytes(FolderTree::join(settings, folder, FolderTree::kSubBankNameFile), name + '\0');
}

int PresetDatabase::writePresetNameFile(const std::string& name, int bank, int subBank, int preset)
{
    std::string folder = FolderTree::join(settings, bankFolderPath(bank), FolderTree::numbered('B', subBank));
    folder = FolderTree::join(settings, folder, FolderTree::numbered('I', preset));
    return writeNameBytes(FolderTree::join(settings, folder, FolderTree::kPresetNameFile), name + '\0');
}

int PresetDatabase::deleteBankFolder(int bank)
{
    const os::ScopedLock guard(getLock());
    const CBank* bankNode = findRealBank(bank);
    if (bankNode == nullptr)
        return CCPFileIO::kFailed;
    return FolderTree::removeFolder(settings, bankFolderPath(bankNode->getFolderIndex()), "a bank");
}


void PresetDatabase::flagOtherInstances()
{
    const os::ScopedLock guard(getLock());
    if (!fileLock->isHeld())
        return;
    fileLock->advanceCount();
    folderLock->advanceCount();
    knownCount = readCount();
}

void PresetDatabase::checkSessionMarker()
{
    const os::ScopedLock guard(getLock());
    const std::string marker = settings->getSessionMarkerName();
    FileAccess file = newFileAccess(settings);
    if (file->open(marker.c_str(), "r") == 0)
    {
        file->close();
        file->deleteFile(marker.c_str());
        return;
    }
    const std::string cachePath = settings->getCacheFilePath();
    if (!cachePath.empty() && (rebuildPending || FolderTree::opens(settings, cachePath)))
        file->deleteFile(cachePath.c_str());
}

// Another process's change is read in three steps, so that no lock is held while the folders are
// walked (with thousands of presets, a walk takes hundreds of milliseconds, and every editor's idle
// and every change of the process would wait that long): the count is looked at under the hold,
// the folders are walked with no lock, and the tree read takes the place of the one held under the
// hold again, only if nothing changed in between. Every change takes the lock files and moves the
// counts on before it lets go of them, so a count found unchanged with the locks had again means
// that no change came during the walk. Where the count tells nothing, the fingerprint of the
// folders is taken before and after the walk instead: the same number both times means the walk
// read the library as it was.
bool PresetDatabase::syncWithOtherInstances(bool asked)
{
    std::optional<std::uint64_t> seen;
    std::uint64_t generationSeen = 0;
    {
        const os::ScopedLock guard(getLock());
        if (readingAside || reloadRunning)
            return true;
        const Hold hold(*this, 0);
        if (!hold.isHeld())
            return false;
        seen = readCount();
        if (seen && knownCount == seen)
            return true;
        if (!seen)
        {
            const auto now = std::chrono::steady_clock::now();
            if (!asked && now < nextFingerprintLook)
                return true;
            nextFingerprintLook = now + std::chrono::milliseconds(kFingerprintIntervalMs);
            generationSeen = getGeneration();
        }
        else
            behindOthers.store(true);
        readingAside = true;
    }

    const std::string folder = libraryFolderPath();
    std::optional<std::uint64_t> print;
    if (!seen)
    {
        print = LibraryFingerprint::take(folder);
        const os::ScopedLock guard(getLock());
        if (fingerprint == print)
        {
            readingAside = false;
            return true;
        }
        behindOthers.store(true);
    }
    std::vector<CBank*> tree;
    const bool read = readTree(tree, false) == 0 && (!print || LibraryFingerprint::take(folder) == *print);

    std::vector<CBank*> unused;
    {
        const os::ScopedLock guard(getLock());
        readingAside = false;
        const Hold hold(*this, 0);
        // A change of this process since has read the library again itself.
        const bool wanted = seen ? knownCount != seen : getGeneration() == generationSeen;
        const bool current = seen ? readCount() == seen : !readCount();
        if (read && wanted && hold.isHeld() && current)
        {
            unused = putTreeInPlace(std::move(tree), seen);
            fingerprint = print;
        }
        else
        {
            unused = std::move(tree);
            // A look that could not finish looks again soon.
            nextFingerprintLook = {};
        }
    }
    for (CBank* bank : unused)
        delete bank;
    return true;
}

int PresetDatabase::saveCache(bool rebuild, bool* written)
{
    if (written != nullptr)
        *written = false;
    const os::ScopedLock guard(getLock());
    const Hold hold(*this, 0);
    const std::string cachePath = settings->getCacheFilePath();
    if (cachePath.empty() || !hold.isHeld())
    {
        // without a temporary folder, or without the hold, the tree still comes from the folders,
        // with no cache written
        return rebuild ? writeCache(nullptr, true) : -1;
    }
    FileAccess file = newFileAccess(settings);
    file->open(cachePath.c_str(), "wb");
    bool inOrder = true;
    const int result = writeCache(file.get(), rebuild, &inOrder);
    // A walk that ended early would leave a cache that holds part of the library, and one over
    // folders numbered apart from their positions a cache that points at other folders: the
    // cache there was stays instead.
    if (result != 0 || !inOrder)
        file->abandon();
    else if (file->getState() == CCPFileIO::kStateOpen && file->close() == 0 && written != nullptr)
        *written = true;
    return result;
}

int PresetDatabase::writeCache(CCPFileIO* stream, bool rebuild, bool* inOrder)
{
    const os::ScopedLock guard(getLock());
    // Chunk writes that fail (no stream, a stream that did not open) are not errors: the walk
    // over the folders goes on, and the in-memory tree is still built.
    BankChunk chunk;
    chunk.attach(stream);
    putCacheChunk(chunk, settings->getFileTag().substr(0, BankChunk::kTagSize).c_str(), version);
    // Folders are renamed back only under the library's hold.
    return walkFolders(chunk, rebuild ? &banks : nullptr, fileLock->isHeld(), inOrder);
}

int PresetDatabase::readTree(std::vector<CBank*>& tree, bool repair) const
{
    BankChunk noCache;
    noCache.attach(nullptr);
    const int result = walkFolders(noCache, &tree, repair, nullptr);
    markTree(tree, repair);
    sortLibraryTree(tree);
    return result;
}

int PresetDatabase::walkFolders(BankChunk& chunk, std::vector<CBank*>* tree, bool repair, bool* inOrder) const
{
    // The cache numbers every folder by its position: a tree whose folder numbers are not their
    // positions is read from the folders at the next start instead.
    bool numberedByPosition = true;

    const std::vector<int> bankFolders =
        FolderTree::listEntries(settings, settings->getPresetFolder(), 'P', FolderTree::kBankNameFile, repair);
    numberedByPosition = numberedByPosition && FolderTree::inPositions(bankFolders);
    putCacheChunk(chunk, "NBBK", cacheCountText(static_cast<int>(bankFolders.size())));
    LevelNames bankNames;
    for (const int bank : bankFolders)
    {
        const std::string bankPath = bankFolderPath(bank);
        std::string name;
        std::string mark;
        int result = readNameFile(settings, FolderTree::join(settings, bankPath, FolderTree::kBankNameFile), name, &mark);
        if (result != 0)
            return result;
        name = bankNames.take(name);
        const bool factory = mark == kFactoryMark;
        putCacheChunk(chunk, "BANK", name);
        putCacheChunk(chunk, "TYPE", factory ? kFactoryMark : kUserMark);

        std::unique_ptr<CBank> bankNode;
        if (tree != nullptr)
        {
            bankNode = std::make_unique<CBank>(settings);
            bankNode->setName(name);
            bankNode->setWritable(!factory);
            bankNode->setFolderIndex(bank);
        }

        const std::vector<int> subBankFolders =
            FolderTree::listEntries(settings, bankPath, 'B', FolderTree::kSubBankNameFile, repair);
        numberedByPosition = numberedByPosition && FolderTree::inPositions(subBankFolders);
        putCacheChunk(chunk, "NBSB", cacheCountText(static_cast<int>(subBankFolders.size())));
        LevelNames subBankNames;
        for (const int subBank : subBankFolders)
        {
            const std::string subBankPath = FolderTree::join(settings, bankPath, FolderTree::numbered('B', subBank));
            result = readNameFile(settings, FolderTree::join(settings, subBankPath, FolderTree::kSubBankNameFile), name);
            if (result != 0)
                return result;
            name = subBankNames.take(name);
            putCacheChunk(chunk, "SBNK", name);
            CSubBank* sub = nullptr;
            if (bankNode != nullptr)
            {
                sub = new CSubBank(settings);
                sub->setName(name);
                bankNode->addSubBank(sub, bankPath, false);
                sub->setFolderNumber(subBank);
            }

            const std::vector<int> presetFolders =
                FolderTree::listEntries(settings, subBankPath, 'I', FolderTree::kPresetNameFile, repair);
            numberedByPosition = numberedByPosition && FolderTree::inPositions(presetFolders);
            putCacheChunk(chunk, "NBPR", cacheCountText(static_cast<int>(presetFolders.size())));
            LevelNames presetNames;
            for (const int preset : presetFolders)
            {
                const std::string presetPath = FolderTree::join(settings, subBankPath, FolderTree::numbered('I', preset));
                result = readNameFile(settings, FolderTree::join(settings, presetPath, FolderTree::kPresetNameFile),
                                      name);
                if (result != 0)
                    return result;
                name = presetNames.take(name);
                putCacheChunk(chunk, "PRST", name);
                if (sub != nullptr)
                {
                    auto* entry = new CPreset();
                    entry->setName(name);
                    sub->addPreset(entry, bankPath, subBank, false);
                    entry->setFolderNumber(preset);
                }
            }
        }
        if (bankNode != nullptr)
            tree->push_back(bankNode.release());
    }
    if (inOrder != nullptr)
        *inOrder = numberedByPosition;
    return 0;
}

int PresetDatabase::readCache(CCPFileIO* stream)
{
    const os::ScopedLock guard(getLock());
    BankChunk chunk;
    int result = chunk.attach(stream);
    if (result != 0)
        return result;
    result = getChunkText(chunk, settings->getFileTag().substr(0, BankChunk::kTagSize).c_str(), version);
    if (result != 0)
        return result;

    int bankCount = 0;
    if ((result = getChunkCount(chunk, "NBBK", bankCount)) != 0)
        return result;
    LevelNames bankNames;
    for (int bank = 0; bank < bankCount; ++bank)
    {
        auto bankNode = std::make_unique<CBank>(settings);
        std::string text;
        if ((result = getChunkText(chunk, "BANK", text)) != 0)
            return result;
        bankNode->setName(bankNames.take(text));
        if (getChunkText(chunk, "TYPE", text) == 0)
            bankNode->setWritable(text != kFactoryMark);
        bankNode->setFolderIndex(bank);
        const std::string bankPath = bankFolderPath(bank);

        int subBankCount = 0;
        if ((result = getChunkCount(chunk, "NBSB", subBankCount)) != 0)
            return result;
        LevelNames subBankNames;
        for (int subBank = 0; subBank < subBankCount; ++subBank)
        {
            if ((result = getChunkText(chunk, "SBNK", text)) != 0)
                return result;
            auto* sub = new CSubBank(settings);
            sub->setName(subBankNames.take(text));
            bankNode->addSubBank(sub, bankPath, false);

            int presetCount = 0;
            if ((result = getChunkCount(chunk, "NBPR", presetCount)) != 0)
                return result;
            LevelNames presetNames;
            for (int preset = 0; preset < presetCount; ++preset)
            {
                if ((result = getChunkText(chunk, "PRST", text)) != 0)
                    return result;
                auto* entry = new CPreset();
                entry->setName(presetNames.take(text));
                sub->addPreset(entry, bankPath, subBank, false);
            }
        }
        banks.push_back(bankNode.release());
    }
    return 0;
}

int PresetDatabase::loadCache()
{
    const os::ScopedLock guard(getLock());
    const std::string cachePath = settings->getCacheFilePath();
    FileAccess file = newFileAccess(settings);
    int result = 0;
    if (cachePath.empty() || rebuildPending || file->open(cachePath.c_str(), "rb") != 0)
        result = saveCache(true);
    else
    {
        result = readCache(file.get());
        file->close();
    }
    // The cache names no marks: the nodes take them from their folders.
    markTree(banks, fileLock->isHeld());
    return result;
}
