#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

class IAutoloaderSupport;

// Imports the bank files of the autoload folder (its regular files, links followed, that end in the
// bank file extension and are no larger than kMaxBankFileSize) into the library when an instance
// starts, each file once. Other entries with that extension, such as a FIFO or a device that a read
// would wait on or never finish, are skipped with a line in the log. A record beside the library
// (AutoloadRecord) keeps the name, size and content of each file imported: a file that matches its
// entry is skipped, so a bank the user deleted stays deleted, and a file that changed is imported
// again. A file without an entry that is named like a bank of the library counts as imported, as
// the starts before the record was kept took it, and so does a file whose mark a bank's folder
// keeps: the mark (AutoloadRecord::markOf) enters the library with the bank, so a start that
// ended between an import and its entry leaves the file imported once, whatever its bank is
// called. A file whose import fails gets no entry and a line in the log, and is tried again at the
// next start; while the record cannot be written nothing is imported, since every start would
// import the same files again. A bank whose entry cannot be written after its import is taken out
// of the library again; one whose entry is in place stays, also when the record's folder could
// not be synced after it (WholeFileWriter).
//
// The instances of one process run it one at a time under their autoload lock. Across processes a
// lock file beside the record keeps a second process out while one imports; a start that cannot
// have it within kLockWaitMs imports nothing and leaves the files to the next start.
class BankAutoLoader
{
public:
    static constexpr const char* kRecordFileName = "autoload.dat";
    static constexpr const char* kLockFileName = "autoload.lock";
    static constexpr int kLockWaitMs = 5000;
    // Far above any bank this system writes: a preset takes a few KB of chunks of at most 518
    // bytes, so a bank file this large would hold some ten thousand presets.
    static constexpr std::uint64_t kMaxBankFileSize = 64 * 1024 * 1024;

    explicit BankAutoLoader(IAutoloaderSupport& support) : support(support) {}

    void run();

private:
    // True when the file's bank is now in the library, under the name bankName is told, with the
    // file's mark (origin) in its folder.
    bool importFile(const juce::File& file, const std::string& origin, std::string& bankName);

    IAutoloaderSupport& support;
};
