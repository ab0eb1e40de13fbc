#include "plugin/BankAutoLoader.h"

#include "plugin/IAutoloaderSupport.h"
#include "platform/os/CriticalSection.h"
#include "presets/AutoloadRecord.h"
#include "presets/CCPFileIO.h"
#include "presets/EntryName.h"
#include "presets/FileSystemNames.h"
#include "presets/FlockFile.h"
#include "presets/FolderTree.h"
#include "presets/PresetDatabase.h"
#include "presets/ProductSettings.h"
#include "presets/RegularFileInputStream.h"
#include "presets/StartWaitBudget.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

void logRecordNotWritten(const juce::File& recordFile)
{
    juce::Logger::writeToLog("Cannot write the record of imported bank files: " + recordFile.getFullPathName());
}

// A line that tells why the autoload left a file, with the file's path.
void logLeft(const char* why, const juce::File& file)
{
    juce::Logger::writeToLog(why + juce::String(FileSystemNames::printable(file.getFullPathName().toStdString())));
}

void logSkipped(const juce::File& file, AutoloadRecord::FileCheck check)
{
    const char* what = "Skipped an autoload file that cannot be read: ";
    if (check == AutoloadRecord::FileCheck::notRegularFile)
        what = "Skipped an autoload entry that is not a regular file: ";
    else if (check == AutoloadRecord::FileCheck::tooLarge)
        what = "Skipped an autoload file larger than a bank file can be: ";
    logLeft(what, file);
}

// The file stays where it is, untouched, and gets no entry in the record.
void logNotImported(const juce::File& file, IAutoloaderSupport::BankImport result)
{
    const char* what = "Skipped an autoload file that is not a bank file, or is cut off or damaged; it is left as it "
                       "is and tried again at the next start: ";
    if (result == IAutoloaderSupport::BankImport::notStored)
        what = "Skipped an autoload file whose bank the library could not store; it is tried again at the next "
               "start: ";
    logLeft(what, file);
}

// The plain files of the folder whose names end in the bank file extension, in the order of the
// folder listing; none when the folder cannot be listed.
std::vector<juce::File> listBankFiles(const juce::File& folder, const ProductSettings& settings)
{
    std::vector<juce::File> bankFiles;
    std::vector<FileSystemNames::Entry> entries;
    if (!FileSystemNames::listFolder(folder, entries))
        return bankFiles;
    std::string extension = settings.getBankFileExtension();
    if (extension.empty() || extension[0] != '.')
        extension = "." + extension;
    const juce::String bankFileExtension = juce::String::fromUTF8(extension.c_str());
    for (const FileSystemNames::Entry& entry : entries)
        if (!entry.isFolder && entry.name.endsWithIgnoreCase(bankFileExtension))
            bankFiles.push_back(entry.file);
    return bankFiles;
}

// A bank folder's name as a start lists it: P and a number of one to nine digits.
bool isBankFolderName(const juce::String& name)
{
    const int digits = name.length() - 1;
    return name.startsWithChar('P') && digits >= 1 && digits <= 9 && name.substring(1).containsOnly("0123456789");
}

// The marks of the autoload files that the library's banks came from, one for each bank folder
// that keeps one.
std::vector<AutoloadRecord> originMarksIn(const juce::File& libraryFolder)
{
    std::vector<AutoloadRecord> marks;
    std::vector<FileSystemNames::Entry> entries;
    if (!FileSystemNames::listFolder(libraryFolder, entries))
        return marks;
    for (const FileSystemNames::Entry& entry : entries)
    {
        if (!entry.isFolder || !isBankFolderName(entry.name)
            || !entry.file.getChildFile(FolderTree::kBankNameFile).existsAsFile())
            continue;
        const juce::File markFile = entry.file.getChildFile(FolderTree::kAutoloadOriginFile);
        std::string bytes;
        if (RegularFileInputStream::readWhole(markFile.getFullPathName().toStdString(), CCPFileIO::kMaxNameFileSize,
                                              bytes)
            == RegularFileInputStream::Check::opened)
            marks.push_back(AutoloadRecord::parse(bytes));
    }
    return marks;
}

bool isMarkedIn(const std::vector<AutoloadRecord>& marks, const std::string& name,
                const AutoloadRecord::Fingerprint& fingerprint)
{
    return std::any_of(marks.begin(), marks.end(), [&](const AutoloadRecord& mark) {
        const AutoloadRecord::Fingerprint* marked = mark.find(name);
        return marked != nullptr && *marked == fingerprint;
    });
}

} // namespace

void BankAutoLoader::run(const StartWaitBudget& waits)
{
    juce::File folder;
    if (!FileSystemNames::toFile(support.getAutoloadFolder(), folder) || !folder.isDirectory())
        return;
    const std::vector<juce::File> bankFiles = listBankFiles(folder, *support.getProductSettings());
    if (bankFiles.empty())
        return;

    const juce::File userData = folder.getParentDirectory();
    FlockFile lock(userData.getChildFile(kLockFileName).getFullPathName().toStdString());
    const int lockWaitMs = waits.leftMs();
    const FlockFile::Outcome locked = lock.lock(lockWaitMs);
    if (locked == FlockFile::Outcome::busy)
    {
        if (lockWaitMs > 0)
            StartWaitBudget::tellWaitRanOut();
        juce::Logger::writeToLog("The autoload folder is left for the next start: another process kept its lock");
        return;
    }
    if (locked == FlockFile::Outcome::unavailable)
        juce::Logger::writeToLog("The autoload's lock file " + FileSystemNames::printablePath(lock.getPath()) + " "
                                 + juce::String::fromUTF8(lock.getProblem().c_str())
                                 + ": the autoload folder is imported without it");
    const juce::File recordFile = userData.getChildFile(kRecordFileName);
    AutoloadRecord record = AutoloadRecord::load(recordFile);
    const juce::File libraryFolder = userData.getChildFile(support.getProductSettings()->getPresetFolder());
    std::optional<std::vector<AutoloadRecord>> originMarks;
    bool recordWritable = false;
    for (const juce::File& file : bankFiles)
    {
        AutoloadRecord::Fingerprint fingerprint;
        const AutoloadRecord::FileCheck check = AutoloadRecord::fingerprintOf(file, kMaxBankFileSize, fingerprint);
        if (check != AutoloadRecord::FileCheck::fingerprinted)
        {
            logSkipped(file, check);
            continue;
        }
        const std::string name = file.getFileName().toStdString();
        const AutoloadRecord::Fingerprint* known = record.find(name);
        if (known != nullptr && *known == fingerprint)
            continue;
        // An import that cannot be recorded would be repeated at every start: nothing is imported
        // before the record has been written once in this run.
        if (!recordWritable)
        {
            recordWritable = record.save(recordFile);
            if (!recordWritable)
            {
                logRecordNotWritten(recordFile);
                return;
            }
        }
        // A file without an entry that is named like a bank of the library counts as imported, as
        // the starts before the record was kept counted it. The import makes a bank's name fit for
        // the library ("My Pad" becomes My_Pad); the file's name is made fit the same way. So does a
        // file whose bank entered the library while the process ended before its entry was
        // written, whatever the bank is called: the bank's folder keeps the file's mark.
        if (!originMarks)
            originMarks = originMarksIn(libraryFolder);
        bool present = isMarkedIn(*originMarks, name, fingerprint);
        if (!present && known == nullptr)
        {
            const os::ScopedLock libraryLock(PresetDatabase::getLock());
            present = support.isBankPresent(makeEntryName(file.getFileNameWithoutExtension().toStdString()).c_str());
        }
        // The import writes the bank aside without the library's lock, which the editors' idles
        // take, and holds it for the one step that makes the bank the library's; the entry and,
        // when the entry cannot be written, the take-back of the bank follow under the lock.
        std::string imported;
        if (!present)
        {
            const IAutoloaderSupport::BankImport result =
                importFile(file, AutoloadRecord::markOf(name, fingerprint), imported, waits.leftMs());
            // The start has waited all it may: this file and those after it wait for a later start.
            if (result == IAutoloaderSupport::BankImport::busy)
            {
                logLeft("Left the autoload files from this one on for a later start, since another process kept the "
                        "library busy: ",
                        file);
                return;
            }
            if (result != IAutoloaderSupport::BankImport::imported)
                continue;
        }
        const os::ScopedLock libraryLock(PresetDatabase::getLock());
        // Written after each file, so a process that ends during a later import keeps this entry.
        record.set(name, fingerprint);
        if (!record.save(recordFile))
        {
            // The import and its entry last together or not at all: a bank without its entry would
            // be imported again at every start, so it goes again, and the file is left to the next
            // start, as are the files after it.
            logRecordNotWritten(recordFile);
            if (present)
                return;
            if (support.removeBank(imported))
                logLeft("Took the bank of an autoload file out of the library again, since its import could not be "
                        "recorded; it is imported at the next start: ",
                        file);
            else
                logLeft("Cannot take the bank of an autoload file out of the library again, though its import "
                        "could not be recorded; the bank stays in the library and the file is imported again at "
                        "the next start: ",
                        file);
            return;
        }
    }
}

IAutoloaderSupport::BankImport BankAutoLoader::importFile(const juce::File& file, const std::string& origin,
                                                          std::string& bankName, int waitMs)
{
    // Another entry may have taken the file's place since it was fingerprinted: the open takes
    // only a regular file, and logs any other entry.
    const std::unique_ptr<CCPFileIO> io(CCPFileIO::create(support.getProductSettings()));
    if (io->openAbsolute(file.getFullPathName().toRawUTF8(), "rb") != 0)
        return IAutoloaderSupport::BankImport::notABankFile;
    const IAutoloaderSupport::BankImport result = support.importAutoloadBank(io.get(), origin, bankName, waitMs);
    io->close();
    if (result == IAutoloaderSupport::BankImport::notABankFile || result == IAutoloaderSupport::BankImport::notStored)
        logNotImported(file, result);
    return result;
}
