#pragma once

#include <string>
#include <vector>

class CSubBank;
class ProductSettings;

// A bank of the tree: its sub-banks, kept sorted by name, with the sub-bank folders B<n> of its
// bank folder kept in step with the list.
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

    // False for a factory bank.
    bool isWritable() const { return writable_; }
    void setWritable(bool writable) { writable_ = writable; }

    int getNumSubBanks() const { return static_cast<int>(subBanks_.size()); }
    CSubBank* getSubBank(int index) const;
    int findSubBank(const std::string& name) const;

    // Takes ownership; the sub-bank's folder number becomes its position.
    void addSubBank(CSubBank* subBank, const std::string& bankPath, bool createFolder);
    int createSubBankFolder(const std::string& name, const std::string& bankPath, int number);

    // Deletes the sub-bank's folder and takes it out of the list; the node is not destroyed.
    int removeSubBank(const std::string& bankPath, int index);
    int deleteSubBankFolder(const std::string& bankPath, int index);

    // Sorts the sub-banks by name and moves their folders so that folder numbers equal positions.
    int renumberSubBankFolders(const std::string& bankPath);

    // Empties the list without destroying the sub-banks, which belong to other banks.
    void releaseSubBanks();

private:
    std::vector<CSubBank*> subBanks_;
    std::string version_ = "0000";
    int folderIndex_ = -1;
    bool writable_ = true;
    std::string name_ = "Bank?";
    ProductSettings* settings_;
};

// Numbers of consecutive folders P0.., B0.. and I0.. whose name file opens; counting stops at
// the first gap.
int countBankFolders(ProductSettings* settings);
int countSubBankFolders(ProductSettings* settings, const std::string& bankPath);
int countPresetFolders(ProductSettings* settings, const std::string& bankPath, int subBank);
