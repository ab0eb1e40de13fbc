#include "presets/PresetParameterFile.h"

#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/NumberText.h"
#include "presets/PresetFileImage.h"
#include "presets/PresetKeyTable.h"
#include "presets/PresetValueEncoder.h"
#include "presets/ProgramRecord.h"

#include <algorithm>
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

// The header lines, comments and attributes before the first parameter; each attribute text goes
// to addAttribute. An attribute text without '=' fails, whoever takes the attributes, so that a
// file reads the same everywhere. Returns false when a read, a skip or an attribute failed; token
// then holds what was read last (empty after a failed read, the attribute text after a failed
// attribute).
template <typename AddAttribute>
bool readHeader(CCPFileIO& file, char* token, AddAttribute addAttribute)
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
        else if (std::strcmp(token, kAttributeTag) == 0)
        {
            if (!nextToken(file, token) || std::strchr(token, '=') == nullptr)
                return false;
            addAttribute(token);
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

// One value as reading takes it, in the field of its form.
struct ValueRead
{
    float number = 0.0f;
    int integer = 0;
    PresetValueEncoder::Encoded encoded {};
};

// Reads the value of one key; false when it could not be read.
bool readValue(CCPFileIO& file, int form, ValueRead& value)
{
    switch (form)
    {
    case PresetKeyTable::kFloatForm:
        return file.readFloat(&value.number) == 0;
    case PresetKeyTable::kIntForm:
        return file.readLineInt(&value.integer) == 0;
    case PresetKeyTable::kEncodedForm:
        return readEncoded(file, value.encoded);
    default:
        return false;
    }
}

// Walks a file the way loading reads it, handing each attribute text and each value read to the
// two callbacks; stops quietly at the end of the file, at a value that cannot be read or after a
// failed header. Closes the file.
template <typename AddAttribute, typename StoreValue>
void walk(CCPFileIO& file, AddAttribute addAttribute, StoreValue storeValue)
{
    char token[PresetParameterFile::kTokenSize];
    bool header = true;
    while (nextToken(file, token))
    {
        bool headerFailed = false;
        if (header)
        {
            headerFailed = !readHeader(file, token, addAttribute);
            header = false;
        }

        const std::string key(token);
        const int form = PresetKeyTable::findParameterByName(key, nullptr);
        if (form != PresetKeyTable::kNotAKey)
        {
            ValueRead value;
            if (!readValue(file, form, value))
                break;
            storeValue(key, form, value);
        }
        if (headerFailed)
            break;
    }
    file.close();
}

// The first token of a text (a run of the bytes '!'..'z'), as a reader takes it; empty when the
// text holds none.
std::string firstToken(const std::string& text)
{
    const auto isTokenByte = [](char c) { return c >= '!' && c <= 'z'; };
    const auto begin = std::find_if(text.begin(), text.end(), isTokenByte);
    return std::string(begin, std::find_if_not(begin, text.end(), isTokenByte));
}

// Hands the key and the value text of each line the record's values make, in file order, to
// line: one line per value, four under the same key for an encoded value.
template <typename Line>
void forEachValueLine(const ProgramRecord& record, Line line)
{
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
            line(key, NumberText::formatExponent(floatValue));
            break;
        case PresetKeyTable::kIntForm:
            line(key, std::to_string(intValue));
            break;
        case PresetKeyTable::kEncodedForm:
            for (const std::int32_t part : PresetValueEncoder::instance().encode(floatValue))
                line(key, std::to_string(part));
            break;
        default:
            break;
        }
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

    forEachValueLine(record, [&file, &result](const std::string& key, const std::string& value) {
        writeLine(file, key + " " + value + "\n", result);
    });
    // After a failed write the file is dropped, so the preset's previous file stays whole.
    if (result != 0)
    {
        file.abandon();
        return result;
    }
    return file.close();
}

void PresetParameterFile::addEntries(const ProgramRecord& record, CPreset& preset)
{
    forEachValueLine(record, [&preset](const std::string& key, const std::string& value) {
        preset.addParam(new PresetParam(key.c_str(), value.c_str()));
    });
}

void PresetParameterFile::read(CCPFileIO& file, ProgramRecord& record, CPreset* preset)
{
    PresetFileImage image;
    read(file, image, preset);
    image.applyTo(record);
}

void PresetParameterFile::read(CCPFileIO& file, PresetFileImage& image, CPreset* preset)
{
    const auto addAttribute = [preset](const char* text) {
        if (preset != nullptr)
            preset->addAttribute(text);
    };
    walk(file, addAttribute, [&image](const std::string& key, int form, const ValueRead& value) {
        if (form == PresetKeyTable::kFloatForm)
            image.setValueByName(key, value.number);
        else if (form == PresetKeyTable::kIntForm)
            image.setMatrixLineByName(key, value.integer);
        else
            image.setValueByName(key, PresetValueEncoder::instance().decode(value.encoded));
    });
}

void PresetParameterFile::readEntries(CCPFileIO& file, CPreset& preset)
{
    const auto addAttribute = [&preset](const char* text) { preset.addParam(new PresetParam(kAttributeTag, text)); };
    walk(file, addAttribute, [&preset](const std::string& key, int form, const ValueRead& value) {
        if (form == PresetKeyTable::kFloatForm)
            preset.addParam(new PresetParam(key.c_str(), NumberText::formatFloat(value.number).c_str()));
        else if (form == PresetKeyTable::kIntForm)
            preset.addParam(new PresetParam(key.c_str(), std::to_string(value.integer).c_str()));
        else
            for (const std::int32_t part : value.encoded)
                preset.addParam(new PresetParam(key.c_str(), std::to_string(part).c_str()));
    });
}

std::string PresetParameterFile::textOfEntries(const CPreset& preset)
{
    std::string text;
    const int count = preset.getNumParams();
    for (int i = 0; i < count; ++i)
    {
        const std::string& key = preset.getParam(i)->getKey();
        const std::string value = firstToken(preset.getParam(i)->getValue());
        if (key == kAttributeTag)
        {
            if (value.find('=') != std::string::npos)
                text += key + " " + value + "\n";
            continue;
        }
        const int form = PresetKeyTable::findParameterByName(key, nullptr);
        if (form == PresetKeyTable::kNotAKey || value.empty())
            continue;
        if (form != PresetKeyTable::kEncodedForm)
        {
            text += key + " " + value + "\n";
            continue;
        }
        // the four parts of an encoded value follow each other under the same key
        std::string lines;
        int parts = 0;
        for (int j = i; j < count && parts < 4; ++j, ++parts)
        {
            const std::string part = firstToken(preset.getParam(j)->getValue());
            if (preset.getParam(j)->getKey() != key || part.empty())
                break;
            lines += key + " " + part + "\n";
        }
        if (parts == 4)
        {
            text += lines;
            i += 3;
        }
    }
    return text;
}
