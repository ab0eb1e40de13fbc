#pragma once

#include <string>

class CCPFileIO;
class ProductSettings;
class StartWaitBudget;

// What the bank auto-loader needs of a plug-in instance, in slot order.
class IAutoloaderSupport
{
public:
    virtual ~IAutoloaderSupport() = default;

    // How the import of a bank file ended.
    enum class BankImport
    {
        imported,
        notABankFile, // not a bank file, or one cut off or damaged
        notStored,    // the library could not store the bank
        busy,         // another process kept the library for the whole wait
    };

    virtual bool isBankPresent(const char* bankName) = 0;
    // bankName is told the name the bank took in the library when it was imported. origin, the
    // autoload file's mark (AutoloadRecord::markOf), enters the library with the bank, in its
    // folder's FolderTree::kAutoloadOriginFile. Called without the library's lock, which the
    // import takes for the step that makes the bank the library's, waiting at most waitMs for
    // another process's hold of the library.
    virtual BankImport importAutoloadBank(CCPFileIO* openBankFile, const std::string& origin, std::string& bankName,
                                          int waitMs) = 0;
    // Takes the bank of that name out of the library again, its folder with it; false when there
    // is no such bank or its folder cannot be deleted (the bank then stays).
    virtual bool removeBank(const std::string& bankName) = 0;
    virtual std::string getAutoloadFolder() = 0;
    virtual ProductSettings* getProductSettings() = 0;
    // The autoload of a start, whose waits for other processes come out of waits.
    virtual void autoload(const StartWaitBudget& waits) = 0;
};
