#pragma once

#include "presets/EntryKey.h"
#include "presets/EntryMark.h"

#include <cstdint>
#include <string>
#include <vector>

class BankChunk;
class CCPFileIO;
class CPreset;
class CSubBank;
class FolderChange;
class ProductSettings;

// A bank of the tree: its sub-banks, kept sorted by name. Each node knows the number of its own
// folder (P<n>, B<n>), which is its position in a bank written whole and otherwise any number:
// an entry keeps its folder for its life, whatever its place in the list.
class CBank
{
public:
    explicit CBank(ProductSettings* settings);
    ~CBank();

    CBank(const CBank&) = delete;
    CBank& operator=(const CBank&) = delete;

    int setName(const std::string& text);
    const std::string& getName() const { return name_; }

    const std::string& getVersion() const { return version_; }
    void setVersion(const std::string& version) { version_ = version; }

    // Number n of the bank's folder P<n>.
    int getFolderIndex() const { return folderIndex_; }
    void setFolderIndex(int index) { folderIndex_ = index; }

    EntryId getEntryId() const { return entryId_; }
    void takeEntryId(EntryId id) { entryId_ = id; }
    // The mark the entry was born with (EntryMark), as for a preset.
    std::uint64_t getMark() const { return mark_; }
    void setMark(std::uint64_t mark) { mark_ = mark; }

    // False for a factory bank.
    bool isWritable() const { return writable_; }
    void setWritable(bool writable) { writable_ = writable; }

    int getNumSubBanks() const { return static_cast<int>(subBanks_.size()); }
    CSubBank* getSubBank(int index) const;
    int findSubBank(const std::string& name) const;

    // Takes ownership when it answers 0. Without createFolder the sub-bank's folder number becomes
    // its position; with it, its folder, name file and presets are built whole aside and enter the
    // bank's folder in one step under a number past every folder there (FolderChange), which it
    // takes; when that fails, nothing of it is listed, the sub-bank is not added (it stays the
    // caller's) and the answer is the failing step's code.
    int addSubBank(CSubBank* subBank, const std::string& bankPath, bool createFolder);

    // Takes the sub-bank's folder out of the library (FolderChange::remove) and the sub-bank out of
    // the list (the node is not destroyed); a sub-bank whose folder cannot leave stays, and the
    // answer is the failure.
    int removeSubBank(const std::string& bankPath, int index);
    int deleteSubBankFolder(const std::string& bankPath, int index);

    // Sorts the sub-banks by name, and the presets of each; the folders keep their numbers.
    void sortSubBanks();

    // Empties the list without destroying the sub-banks, which belong to other banks.
    void releaseSubBanks();
    // Takes the sub-bank out of the list without touching it or its folder; it becomes the
    // caller's.
    void releaseSubBank(const CSubBank* subBank);

    // Bank files. Export types: the whole bank, one sub-bank, one preset.
    static constexpr int kExportBank = 0;
    static constexpr int kExportSubBank = 1;
    static constexpr int kExportPreset = 2;

    // Loads the requested part of folder P<bankFolder> under rootFolder into this fresh node and
    // writes it as chunks into io, opened for writing. 0, -1 (a folder, a name file or a
    // "Parametres" file missing, no io), -8 (io not open) or the code of a failed write.
    int exportFromFolderTree(CCPFileIO* io, int type, const std::string& rootFolder, int bankFolder,
                             int subBankFolder, int presetFolder);
    int loadFromFolderTree(const std::string& bankPath, int subBankMode, int subBankFolder, int presetMode,
                           int presetFolder);
    int writeChunks(CCPFileIO* io);

    // Reads a bank file from io, opened for reading, into this fresh node (readFile) and writes the
    // bank as a new bank folder under rootFolder (writeToFolderTree). Every chunk after the first must carry the tag of
    // its place; names become valid entry names, unique among their siblings. 0, kCorrupted (the
    // second chunk is not "BANK": the caller tells the user "Import failed"), -1 (a later chunk
    // with a wrong tag), -2 (a chunk cannot be read), -5 (a negative count), -8 (io not open) or
    // kNotWritten (the bank read whole but its folder could not be written); on any failure no
    // part of the new folder is left. Nothing is shown here: the caller may hold the library's lock.
    int importFile(const std::string& rootFolder, CCPFileIO* io, int bankFolder);
    int readFile(CCPFileIO* io);
    static constexpr int kNotWritten = -10;
    static constexpr int kCorrupted = -11;
    // Writes this bank whole as a new bank folder of rootFolder, P<bankFolder> or, where that name
    // is taken, the first free one after it (FolderChange); its sub-banks and presets take their
    // positions as folder numbers, and every entry's folder holds the entry's mark (EntryMark). 0
    // or the code of the failed step, with nothing of the bank listed. stageFolderTree and
    // enterFolderTree are its halves: the files written and synced, then the one step that makes
    // them the library's (FolderChange::place), after which the caller syncs the parent
    // (FolderChange::syncParent).
    int writeToFolderTree(const std::string& rootFolder, int bankFolder);
    int stageFolderTree(FolderChange& change) const;
    // Writes the bank's name file of a staged bank again, for a name changed since.
    int stageName(FolderChange& change) const;
    int enterFolderTree(FolderChange& change, int bankFolder);

private:
    int readSubBankChunks(BankChunk& chunk);
    int readPresetChunks(BankChunk& chunk, CSubBank& subBank);
    int readParamChunks(BankChunk& chunk, CPreset& preset);
    int writeSubBankChunks(BankChunk& chunk, const CSubBank& subBank);
    int writePresetChunks(BankChunk& chunk, const CPreset& preset);
    int writeParamChunks(BankChunk& chunk, const CPreset& preset);

    std::vector<CSubBank*> subBanks_;
    std::string version_ = "0000";
    int folderIndex_ = -1;
    EntryId entryId_ = newEntryId();
    std::uint64_t mark_ = EntryMark::make();
    bool writable_ = true;
    std::string name_ = "Bank?";
    ProductSettings* settings_;
};
