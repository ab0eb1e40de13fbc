#include "presets/PresetParameterFile.h"

#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/NumberText.h"
#include "presets/PresetKeyTable.h"
#include "presets/PresetValueEncoder.h"
#include "presets/ProgramRecord.h"

#include <cstring>

namespace
{

constexpr int kLastWrittenParameter = 204;
constexpr const char* kAttributeTag = "@ATTR";
constexpr const char* kHeaderTag = "Nom";

// Writes a line unless an earlier write failed; result keeps the first failure.
void writeLine(CCPFileIO& file, const std::string& line, int& result)
{
    if (result == 0)
        result = file.write(line.data(), 1, static_cast<int>(line.size()));
}

// The next token; on any failure the buffer is left empty.
bool nextToken(CCPFileIO& file, char* token)
{
    if (file.readToken(token, PresetParameterFile::kTokenSize) == 0)
        return true;
    token[0] = '\0';
    return false;
}

// The header lines, comments and attributes before the first parameter. Returns false when a
// read, a skip or an attribute failed; token then holds what was read last (empty after a failed
// read, the attribute text after a failed attribute).
bool readHeader(CCPFileIO& file, char* token, CPreset* preset)
{
    for (;;)
    {
        if (std::strcmp(token, kHeaderTag) == 0 || token[0] == '#')
        {
            if (file.skipLine(PresetParameterFile::kTokenSize, token) != 0)
            {
                token[0] = '\0';
                return false;
            }
            if (!nextToken(file, token))
                return false;
        }
        else if (preset != nullptr && std::strcmp(token, kAttributeTag) == 0)
        {
            if (!nextToken(file, token) || preset->addAttribute(token) != 0)
                return false;
            if (!nextToken(file, token))
                return false;
        }
        else
        {
            return true;
        }
    }
}

// E0 is the rest of the key's line; E1..E3 each follow a repeated key that is not compared. Only
// the last read decides whether the value is complete.
bool readEncoded(CCPFileIO& file, PresetValueEncoder::Encoded& encoded)
{
    char repeatedKey[PresetParameterFile::kTokenSize];
    int result = file.readLineInt(&encoded[0]);
    for (int k = 1; k < 4; ++k)
    {
        file.readToken(repeatedKey, PresetParameterFile::kTokenSize);
        result = file.readLineInt(&encoded[k]);
    }
    return result == 0;
}

// Reads the value of one key into the record; false when it could not be read.
bool readValue(CCPFileIO& file, ProgramRecord& record, const std::string& key, int form)
{
    switch (form)
    {
    case PresetKeyTable::kFloatForm:
    {
        float value = 0.0f;
        if (file.readFloat(&value) != 0)
            return false;
        PresetKeyTable::setRecordValueByName(record, key, value);
        return true;
    }
    case PresetKeyTable::kIntForm:
    {
        int value = 0;
        if (file.readLineInt(&value) != 0)
            return false;
        PresetKeyTable::setMatrixLineByName(record, key, value);
        return true;
    }
    case PresetKeyTable::kEncodedForm:
    {
        PresetValueEncoder::Encoded encoded {};
        if (!readEncoded(file, encoded))
            return false;
        PresetKeyTable::setRecordValueByName(record, key, PresetValueEncoder::instance().decode(encoded));
        return true;
    }
    default:
        return true;
    }
}

} // namespace

int PresetParameterFile::write(CCPFileIO& file, const std::string& bankName, const std::string& subBankName,
                               const std::string& presetName, const CPreset* preset, const ProgramRecord& record)
{
    int result = 0;
    writeLine(file, "Nom du fichier      : " + bankName + "\n", result);
    writeLine(file, "Nom de la banque    : " + subBankName + "\n", result);
    writeLine(file, "Nom de l'instrument : " + presetName + "\n", result);

    if (preset != nullptr)
    {
        for (int i = 0; i < preset->getNumAttributes(); ++i)
        {
            const PresetAttribute* attribute = preset->getAttribute(i);
            if (attribute != nullptr)
                writeLine(file, std::string(kAttributeTag) + " " + attribute->getKey() + "=" + attribute->getValue()
                                    + "\n", result);
        }
    }

    std::string key;
    for (int index = 0; index <= kLastWrittenParameter; ++index)
    {
        float floatValue = 0.0f;
        int intValue = 0;
        PresetKeyTable::getParameterKeyAndValue(record, index, key, floatValue, intValue);
        if (key.empty())
            continue;
        switch (PresetKeyTable::formOfParameter(index))
        {
        case PresetKeyTable::kFloatForm:
            writeLine(file, key + " " + NumberText::formatExponent(floatValue) + "\n", result);
            break;
        case PresetKeyTable::kIntForm:
            writeLine(file, key + " " + std::to_string(intValue) + "\n", result);
            break;
        case PresetKeyTable::kEncodedForm:
            for (const std::int32_t part : PresetValueEncoder::instance().encode(floatValue))
                writeLine(file, key + " " + std::to_string(part) + "\n", result);
            break;
        default:
            break;
        }
    }
    const int closed = file.close();
    return result != 0 ? result : closed;
}

void PresetParameterFile::read(CCPFileIO& file, ProgramRecord& record, CPreset* preset)
{
    char token[kTokenSize];
    bool header = true;
    while (nextToken(file, token))
    {
        bool headerFailed = false;
        if (header)
        {
            headerFailed = !readHeader(file, token, preset);
            header = false;
        }

        const std::string key(token);
        const int form = PresetKeyTable::findParameterByName(key, nullptr);
        if (form != PresetKeyTable::kNotAKey && !readValue(file, record, key, form))
            break;
        if (headerFailed)
            break;
    }
    file.close();
}
