#pragma once

#include <string>
#include <vector>

class ProductSettings;

// The library's folder tree on disk: every folder is a letter and a number (P for a bank, B for a
// sub-bank, I for a preset), and each holds a name file with the entry's name. Names given by
// users or read from files only ever go into name files, never into a path.
class FolderTree
{
public:
    static constexpr const char* kBankNameFile = "NomPreset";
    static constexpr const char* kSubBankNameFile = "NomBanque";
    static constexpr const char* kPresetNameFile = "NomInstrument";
    static constexpr const char* kParameterFile = "Parametres";
    // In the folder of a bank imported from the autoload folder: the mark of the file it came
    // from (AutoloadRecord::markOf), which entered the library with the bank.
    static constexpr const char* kAutoloadOriginFile = "AutoloadOrigin";
    // In the folder of every entry: the mark it was born with (EntryMark).
    static constexpr const char* kEntryMarkFile = "EntryMark";
    // The highest folder number a start lists: nine digits.
    static constexpr int kMaxNumber = 999999999;

    // "B3" for ('B', 3).
    static std::string numbered(char letter, int number);

    // first, the settings' separator, second.
    static std::string join(const ProductSettings* settings, const std::string& first, const std::string& second);

    // Writes a name file holding the name alone (no terminator, no line break).
    static int writeNameFile(ProductSettings* settings, const std::string& relativePath, const std::string& name);

    // Creates (or empties) a file.
    static int writeEmptyFile(ProductSettings* settings, const std::string& relativePath);

    // Whether the file opens for reading: one probe through a fresh file-access object.
    static bool opens(ProductSettings* settings, const std::string& relativePath);

    // The numbers n of the folders <letter><n> of parent that hold an entry (their name file
    // opens), ascending; a gap in the numbers ends nothing. With repair (a walk under the library's
    // hold), a folder left under a bare number <n> by an older version's renumbering that was cut
    // short is renamed back to <letter><n>, or, when that name is taken, to the number a new
    // folder would take (freeNumber), and listed under its new number, and the folders that
    // changes cut short left under hidden names are removed (FolderChange::sweep); without,
    // nothing is renamed or removed and a bare-numbered folder is skipped. A numbered folder without its name file is skipped;
    // every folder skipped is logged.
    static std::vector<int> listEntries(ProductSettings* settings, const std::string& parent, char letter,
                                        const char* nameFile, bool repair);

    // Whether each folder number is its position in the list, as in a library written whole.
    static bool inPositions(const std::vector<int>& numbers);

    // A number for a new folder <letter><n> of parent: one after every number that a folder of
    // parent bears, lettered or bare; 0 in a parent that holds none. Where that would pass
    // kMaxNumber, the lowest number that no folder of parent bears.
    static int freeNumber(ProductSettings* settings, const std::string& parent, char letter);

    // Takes the folder out of the library in one step and removes what it holds (FolderChange::remove);
    // a failure is logged with what the folder is.
    static int removeFolder(ProductSettings* settings, const std::string& relativePath, const char* what);
};
