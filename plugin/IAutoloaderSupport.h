#pragma once

#include <string>

class CCPFileIO;
class ProductSettings;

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
    };

    virtual bool isBankPresent(const char* bankName) = 0;
    virtual BankImport importAutoloadBank(CCPFileIO* openBankFile) = 0;
    virtual std::string getAutoloadFolder() = 0;
    virtual ProductSettings* getProductSettings() = 0;
    virtual void autoload() = 0;
};
