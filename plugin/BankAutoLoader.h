#pragma once

#include <juce_core/juce_core.h>

class IAutoloaderSupport;

// Imports the bank files of the autoload folder (its plain files that end in the bank file
// extension) into the library when an instance starts, each file once. A record beside the library
// (AutoloadRecord) keeps the name, size and content of each file imported: a file that matches its
// entry is skipped, so a bank the user deleted stays deleted, and a file that changed is imported
// again. A file without an entry that is named like a bank of the library counts as imported, as
// the starts before the record was kept took it. A file whose import fails gets no entry and is
// tried again at the next start; while the record cannot be written nothing is imported, since
// every start would import the same files again.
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

    explicit BankAutoLoader(IAutoloaderSupport& support) : support(support) {}

    void run();

private:
    bool importFile(const juce::File& file);

    IAutoloaderSupport& support;
};
