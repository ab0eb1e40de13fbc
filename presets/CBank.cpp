/*
 * Moves a bank between three forms: a file of tagged chunks, the sub-banks, presets and parameters
 * in memory, and a tree of numbered folders. Export runs loadFromFolderTree and then writeChunks;
 * import runs readFile and then writeToFolderTree. In the chunk file each count precedes its items
 * and there is no end mark, so the writing and reading methods must keep the same order. The
 * destructor deletes the sub-banks still in the list. Steps return 0 on success, and the first
 * other result ends the work.
 */
#include "presets/CBank.h"

#include "presets/BankChunk.h"
#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/CSubBank.h"
#include "presets/EntryName.h"
#include "presets/FolderChange.h"
#include "presets/FolderTree.h"
#include "presets/PresetDatabase.h"
#include "presets/PresetParameterFile.h"
#include "presets/ProductSettings.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{

constexpr const char* kBankFileTag = "VANT";
constexpr int kTokenSize = 256;

// The first token of a name file, made a valid entry name.
int readNameToken(ProductSettings* settings, const std::string& relativePath, std::string& name)
{
    // The caller's name is assigned only after the file has opened and given a token; on failure
    // it keeps its value.
    std::unique_ptr<CCPFileIO> file(CCPFileIO::create(settings));
    if (file->open(relativePath.c_str(), "rb") != 0)
        return -1;
    char token[kTokenSize] = {};
    const int read = file->readToken(token, kTokenSize);
    file->close();
    if (read != 0)
        return -1;
    name = makeEntryName(token);
    return 0;
}

// The chunk is written only once its tag and payload are accepted, so a text over 512 bytes
// returns kPayloadTooLong without adding a partial chunk to the file.
int putChunk(BankChunk& chunk, const char* tag, const std::string& payload)
{
    const int tagged = chunk.setTag(tag);
    if (tagged != 0)
        return tagged;
    const int set = chunk.setPayload(payload.data(), static_cast<int>(payload.size()));
    if (set != 0)
        return set;
    return chunk.write();
}

// Counts have at least two digits and more when needed: 3 becomes "03" and 120 stays "120".
std::string countText(int count)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2d", count);
    return text;
}

// The result ends at the first zero byte of the payload, because the string is built from a plain
// character pointer.
std::string payloadText(const BankChunk& chunk)
{
    char text[BankChunk::kMaxPayload + 1] = {};
    chunk.getPayloadText(text);
    return text;
}

// A chunk that does not carry the tag its place in the file calls for.
constexpr int kWrongTag = -1;

// Reads the next chunk, which must carry the tag.
int readTagged(BankChunk& chunk, const char* tag)
{
    // Whatever code read returns, callers see kShortRead; a chunk that was read but has another
    // tag gives kWrongTag instead.
    if (chunk.read(tag) != 0)
        return BankChunk::kShortRead;
    return chunk.tagMatched() ? 0 : kWrongTag;
}

// Reads the next chunk as a count; kBadCount when it is negative or no number.
int readCount(BankChunk& chunk, const char* tag, int& count)
{
    const int read = readTagged(chunk, tag);
    if (read != 0)
        return read;
    if (chunk.getPayloadInt(&count) != 0 || count < 0)
        return BankChunk::kBadCount;
    return 0;
}

// Reads the next chunk as the name of an entry: a valid entry name, unique among the entries
// already read beside it (an empty one gets a default name).
template <typename Taken>
int readName(BankChunk& chunk, const char* tag, Taken taken, std::string& name)
{
    const int read = readTagged(chunk, tag);
    if (read != 0)
        return read;
    // The text is made a valid name before it is made unique: two different texts may become the
    // same valid name, which a test on the raw text would miss.
    name = uniqueEntryName(makeEntryName(payloadText(chunk)), taken);
    return 0;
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

// Returns a position in the list, not a folder number, or -1 when no name is equal.
// readSubBankChunks uses it to find names already taken.
int CBank::findSubBank(const std::string& name) const
{
    for (std::size_t i = 0; i < subBanks_.size(); ++i)
        if (subBanks_[i]->getName() == name)
            return static_cast<int>(i);
    return -1;
}

// On success the list holds the pointer and the destructor will delete it; on an error the
// sub-bank is not listed and stays the caller's. Without createFolder only a null pointer can
// fail, which is why the loaders can pass the result of release() directly.
int CBank::addSubBank(CSubBank* subBank, const std::string& bankPath, bool createFolder)
{
    if (subBank == nullptr)
        return -1;
    // Without a new folder, the number is the position the sub-bank is about to take, so the first
    // one gets 0.
    int number = getNumSubBanks();
    if (createFolder)
    {
        // The sub-bank's content is staged before enter is called with a free number. A failure in
        // any of the steps returns before the list changes.
        FolderChange change(bankPath, 'B');
        int result = change.makeFolder(std::string());
        if (result == 0)
            result = subBank->stageSubBank(change, std::string());
        if (result == 0)
            result = change.enter(FolderTree::freeNumber(settings_, bankPath, 'B'), number);
        if (result != 0)
            return result;
        subBank->numberByPosition();
    }
    subBank->setFolderNumber(number);
    subBanks_.push_back(subBank);
    return 0;
}

int CBank::removeSubBank(const std::string& bankPath, int index)
{
    // A sub-bank whose folder could not be removed stays listed, so memory still shows what is on
    // disk. An index out of range gives -1 here and so never reaches the erase.
    const int deleted = deleteSubBankFolder(bankPath, index);
    if (deleted == 0)
        subBanks_.erase(subBanks_.begin() + index);
    return deleted;
}

int CBank::deleteSubBankFolder(const std::string& bankPath, int index)
{
    const CSubBank* subBank = getSubBank(index);
    if (subBank == nullptr)
        return -1;
    // The folder is found by the number the sub-bank carries, not by its index, because the two
    // can differ after sorting: the entry at index 0 may live in the folder numbered 3.
    return FolderTree::removeFolder(
        settings_, FolderTree::join(settings_, bankPath, FolderTree::numbered('B', subBank->getFolderNumber())),
        "a sub-bank");
}

// Only positions in the lists change here; the sub-banks keep their folder numbers, and those with
// equal names keep their order.
void CBank::sortSubBanks()
{
    std::stable_sort(subBanks_.begin(), subBanks_.end(),
                     [](const CSubBank* a, const CSubBank* b) { return a->getName() < b->getName(); });
    for (CSubBank* subBank : subBanks_)
        subBank->sortPresets();
}

// Drops the pointers without deleting the sub-banks. The destructor no longer frees them, so the
// caller must hold them already.
void CBank::releaseSubBanks()
{
    subBanks_.clear();
}

// Compares pointers, not names, and deletes nothing; a sub-bank that is not listed leaves the list
// unchanged.
void CBank::releaseSubBank(const CSubBank* subBank)
{
    subBanks_.erase(std::remove(subBanks_.begin(), subBanks_.end(), subBank), subBanks_.end());
}

// The stream is checked before the tree is read. Loading appends to the sub-banks already held, so
// a bank that still has some would export them as well.
int CBank::exportFromFolderTree(CCPFileIO* io, int type, const std::string& rootFolder, int bankFolder,
                                int subBankFolder, int presetFolder)
{
    if (io == nullptr)
        return BankChunk::kMissing;
    if (io->getState() != CCPFileIO::kStateOpen)
        return BankChunk::kStreamNotOpen;
    const std::string bankPath = FolderTree::join(settings_, rootFolder, FolderTree::numbered('P', bankFolder));
    int loaded = 0;
    // A mode of -1 takes every entry listed at that level, and 1 takes just the folder given. Any
    // type other than the two named here exports a single preset, still wrapped in its bank and
    // sub-bank.
    if (type == kExportBank)
        loaded = loadFromFolderTree(bankPath, -1, -1, -1, -1);
    else if (type == kExportSubBank)
        loaded = loadFromFolderTree(bankPath, 1, subBankFolder, -1, -1);
    else
        loaded = loadFromFolderTree(bankPath, 1, subBankFolder, 1, presetFolder);
    if (loaded != 0)
        return loaded;
    return writeChunks(io);
}

// The first name or parameter file that cannot be opened ends the load with -1. Sub-banks
// completed before that stay in the list, while the unique_ptrs free the unfinished one and its
// preset.
int CBank::loadFromFolderTree(const std::string& bankPath, int subBankMode, int subBankFolder, int presetMode,
                              int presetFolder)
{
    std::string bankName;
    if (readNameToken(settings_, FolderTree::join(settings_, bankPath, FolderTree::kBankNameFile), bankName) != 0)
        return -1;
    name_ = bankName;

    std::vector<int> subBankFolders;
    if (subBankMode == -1)
        subBankFolders = FolderTree::listEntries(settings_, bankPath, 'B', FolderTree::kSubBankNameFile, false);
    else
        subBankFolders.push_back(subBankFolder);

    for (int folder : subBankFolders)
    {
        const std::string subBankPath = FolderTree::join(settings_, bankPath, FolderTree::numbered('B', folder));
        auto subBank = std::make_unique<CSubBank>(settings_);
        std::string subBankName;
        if (readNameToken(settings_, FolderTree::join(settings_, subBankPath, FolderTree::kSubBankNameFile),
                          subBankName) != 0)
            return -1;
        subBank->setName(subBankName);

        std::vector<int> presetFolders;
        if (presetMode == -1)
            presetFolders = FolderTree::listEntries(settings_, subBankPath, 'I', FolderTree::kPresetNameFile, false);
        else
            presetFolders.push_back(presetFolder);

        for (int presetNumber : presetFolders)
        {
            const std::string presetPath =
                FolderTree::join(settings_, subBankPath, FolderTree::numbered('I', presetNumber));
            auto preset = std::make_unique<CPreset>();
            std::string presetName;
            if (readNameToken(settings_, FolderTree::join(settings_, presetPath, FolderTree::kPresetNameFile),
                              presetName) != 0)
                return -1;
            preset->setName(presetName);
            std::unique_ptr<CCPFileIO> parameters(CCPFileIO::create(settings_));
            if (parameters->open(FolderTree::join(settings_, presetPath, FolderTree::kParameterFile).c_str(), "rb")
                != 0)
                return -1;
            PresetParameterFile::readEntries(*parameters, *preset);
            subBank->addPreset(preset.release(), bankPath, folder, false);
        }
        // The sub-bank gets its position as its number, not the folder it was read from: folders 2
        // and 5 become 0 and 1. Export is not affected, because the chunks carry no folder
        // numbers.
        addSubBank(subBank.release(), bankPath, false);
    }
    return 0;
}

int CBank::writeChunks(CCPFileIO* io)
{
    BankChunk chunk;
    const int attached = chunk.attach(io);
    if (attached != 0)
        return attached;
    int result = putChunk(chunk, kBankFileTag, version_.substr(0, 4));
    if (result == 0)
        result = putChunk(chunk, "BANK", name_);
    if (result == 0)
        result = putChunk(chunk, "NBSB", countText(getNumSubBanks()));
    // After a failure the remaining sub-banks are passed over, and the flush below still runs.
    for (const CSubBank* subBank : subBanks_)
        if (result == 0)
            result = writeSubBankChunks(chunk, *subBank);
    chunk.flush();
    return result;
}

int CBank::writeSubBankChunks(BankChunk& chunk, const CSubBank& subBank)
{
    int result = putChunk(chunk, "SBNK", subBank.getName());
    if (result == 0)
        result = putChunk(chunk, "NBPR", countText(subBank.getNumPresets()));
    for (int i = 0; i < subBank.getNumPresets() && result == 0; ++i)
        result = writePresetChunks(chunk, *subBank.getPreset(i));
    return result;
}

// The NBPA count is a number of parameters, each stored as two chunks, so a count of 3 is followed
// by six chunks.
int CBank::writePresetChunks(BankChunk& chunk, const CPreset& preset)
{
    int result = putChunk(chunk, "PRST", preset.getName());
    if (result == 0)
        result = putChunk(chunk, "NBPA", countText(preset.getNumParams()));
    if (result == 0)
        result = writeParamChunks(chunk, preset);
    chunk.flush();
    return result;
}

// Each key is followed directly by its value, the order in which readParamChunks expects them. A
// key or value too long for a chunk ends the export with its error.
int CBank::writeParamChunks(BankChunk& chunk, const CPreset& preset)
{
    for (int i = 0; i < preset.getNumParams(); ++i)
    {
        const PresetParam* param = preset.getParam(i);
        int result = putChunk(chunk, "PARA", param->getKey());
        if (result == 0)
            result = putChunk(chunk, "PARV", param->getValue());
        if (result != 0)
            return result;
    }
    return 0;
}

// The folder tree is touched only after the whole file has been read, so a damaged file leaves no
// folders behind. Read errors keep their own codes, while any failure to write becomes
// kNotWritten.
int CBank::importFile(const std::string& rootFolder, CCPFileIO* io, int bankFolder)
{
    const int read = readFile(io);
    if (read != 0)
        return read;
    return writeToFolderTree(rootFolder, bankFolder) == 0 ? 0 : kNotWritten;
}

int CBank::readFile(CCPFileIO* io)
{
    BankChunk chunk;
    const int attached = chunk.attach(io);
    if (attached != 0)
        return attached;
    if (chunk.read(kBankFileTag) != 0)
        return BankChunk::kShortRead;
    version_ = payloadText(chunk).substr(0, 4);
    if (chunk.read("BANK") != 0)
        return BankChunk::kShortRead;
    // A wrong tag here gives kCorrupted; from the sub-bank count onwards it gives kWrongTag,
    // through readTagged.
    if (!chunk.tagMatched())
        return kCorrupted;
    name_ = makeEntryName(payloadText(chunk));
    return readSubBankChunks(chunk);
}

int CBank::readSubBankChunks(BankChunk& chunk)
{
    int count = 0;
    int result = readCount(chunk, "NBSB", count);
    // A count that could not be read leaves result nonzero, so the loop does not start. A count
    // larger than the file's content ends in kShortRead when the chunks run out.
    for (int i = 0; i < count && result == 0; ++i)
    {
        auto subBank = std::make_unique<CSubBank>(settings_);
        std::string subBankName;
        // The test sees the sub-banks added so far, so of two with the same name in the file the
        // first keeps it and the second gets another.
        result = readName(
            chunk, "SBNK", [this](const std::string& name) { return findSubBank(name) != -1; }, subBankName);
        if (result != 0)
            break;
        subBank->setName(subBankName);
        result = readPresetChunks(chunk, *subBank);
        // The sub-bank joins the list only when all its presets were read; otherwise the
        // unique_ptr frees it along with what it holds.
        if (result == 0)
            addSubBank(subBank.release(), std::string(), false);
    }
    return result;
}

int CBank::readPresetChunks(BankChunk& chunk, CSubBank& subBank)
{
    int count = 0;
    int result = readCount(chunk, "NBPR", count);
    for (int i = 0; i < count && result == 0; ++i)
    {
        auto preset = std::make_unique<CPreset>();
        std::string presetName;
        // Preset names need to be unique only within their own sub-bank, so the test looks at this
        // one alone.
        result = readName(
            chunk, "PRST", [&subBank](const std::string& name) { return subBank.findPreset(name) != -1; },
            presetName);
        if (result != 0)
            break;
        preset->setName(presetName);
        result = readParamChunks(chunk, *preset);
        if (result == 0)
            subBank.addPreset(preset.release(), std::string(), subBank.getFolderNumber(), false);
    }
    return result;
}

int CBank::readParamChunks(BankChunk& chunk, CPreset& preset)
{
    int count = 0;
    int result = readCount(chunk, "NBPA", count);
    for (int i = 0; i < count && result == 0; ++i)
    {
        if ((result = readTagged(chunk, "PARA")) != 0)
            break;
        // The key must be copied before the next read, because the PARV payload replaces it in the
        // chunk's buffer.
        const std::string key = payloadText(chunk);
        if ((result = readTagged(chunk, "PARV")) != 0)
            break;
        preset.addParam(new PresetParam(key.c_str(), payloadText(chunk).c_str()));
    }
    return result;
}

// Everything is staged first and placed under its number last, so a failure while staging never
// reaches enterFolderTree. syncParent is called whatever the result.
int CBank::writeToFolderTree(const std::string& rootFolder, int bankFolder)
{
    FolderChange change(rootFolder, 'P');
    int result = stageFolderTree(change);
    if (result == 0)
        result = enterFolderTree(change, bankFolder);
    change.syncParent();
    return result;
}

int CBank::stageFolderTree(FolderChange& change) const
{
    // Paths given to the change are relative to the new bank folder, and the empty string stands
    // for that folder itself, so it has to be made first.
    int result = change.makeFolder(std::string());
    if (result == 0)
        result = stageName(change);
    if (result == 0)
        result = change.writeFile(FolderTree::kEntryMarkFile, EntryMark::text(mark_), CCPFileIO::kMaxNameFileSize);
    for (int i = 0; i < getNumSubBanks() && result == 0; ++i)
    {
        // Folders are numbered by list position, whatever number a sub-bank carries at this point.
        // enterFolderTree gives the objects the same numbers afterwards, so the two loops must
        // stay in step.
        const std::string folder = FolderTree::numbered('B', i);
        result = change.makeFolder(folder);
        if (result == 0)
            result = subBanks_[static_cast<std::size_t>(i)]->stageSubBank(change, folder);
    }
    return result;
}

int CBank::stageName(FolderChange& change) const
{
    // as a rename writes it: the name, the factory mark of a factory bank, a NUL
    std::string bytes = writable_ ? name_ : name_ + " " + PresetDatabase::kFactoryMark;
    // push_back makes the NUL part of the string's size, so it is written with the rest.
    bytes.push_back('\0');
    return change.writeFile(FolderTree::kBankNameFile, bytes, CCPFileIO::kMaxNameFileSize);
}

int CBank::enterFolderTree(FolderChange& change, int bankFolder)
{
    int number = bankFolder;
    // The objects are renumbered only after place succeeds. When it fails, folderIndex_ and the
    // sub-banks' numbers stay as they were.
    const int result = change.place(bankFolder, number);
    if (result != 0)
        return result;
    folderIndex_ = number;
    for (int i = 0; i < getNumSubBanks(); ++i)
    {
        subBanks_[static_cast<std::size_t>(i)]->setFolderNumber(i);
        subBanks_[static_cast<std::size_t>(i)]->numberByPosition();
    }
    return 0;
}
