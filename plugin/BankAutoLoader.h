#pragma once

#include "plugin/IAutoloaderSupport.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

class StartWaitBudget;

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
// lock file beside the record (FlockFile) keeps a second process out while one imports. The
// waits for other processes, for that lock and for the library's, come out of the start's budget
// (StartWaitBudget): a start that cannot have the autoload's lock within it imports nothing, and
// one that cannot have the library's for a file leaves that file and those after it to a later
// start.
class BankAutoLoader
{
public:
    static constexpr const char* kRecordFileName = "autoload.dat";
    static constexpr const char* kLockFileName = "autoload.lock";
    // Far above any bank this system writes: a preset takes a few KB of chunks of at most 518
    // bytes, so a bank file this large would hold some ten thousand presets.
    static constexpr std::uint64_t kMaxBankFileSize = 64 * 1024 * 1024;

    explicit BankAutoLoader(IAutoloaderSupport& support) : support(support) {}

    void run(const StartWaitBudget& waits);

private:
    // How the import of the file went; bankName is told the name its bank took in the library,
    // with the file's mark (origin) in its folder.
    IAutoloaderSupport::BankImport importFile(const juce::File& file, const std::string& origin,
                                              std::string& bankName, int waitMs);

    IAutoloaderSupport& support;
};
