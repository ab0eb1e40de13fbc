#pragma once

#include <string>
#include <vector>

class ProductSettings;

// The library's folder tree on disk: every folder is a letter and its position (P for a bank,
// B for a sub-bank, I for a preset), and each holds a name file with the entry's name. Names
// given by users or read from files only ever go into name files, never into a path.
class FolderTree
{
public:
    static constexpr const char* kBankNameFile = "NomPreset";
    static constexpr const char* kSubBankNameFile = "NomBanque";
    static constexpr const char* kPresetNameFile = "NomInstrument";
    static constexpr const char* kParameterFile = "Parametres";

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

    // Moves the folders <letter><numbers[i]> of parent to <letter><i>, in two passes: each folder
    // that has to move is parked under the bare number i first, so no move meets a folder that
    // has not left its place yet. Returns the folder number each entry ends with: i when its
    // folder moved, its old number when it could not.
    static std::vector<int> moveToPositions(ProductSettings* settings, const std::string& parent, char letter,
                                            const std::vector<int>& numbers);
};
