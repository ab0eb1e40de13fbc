/*
 * Converts between a text record and a map from file name to size and digest, and computes those
 * fingerprints from files. load reads the whole file and hands it to parse, which cuts it into
 * lines for parseLine; save sends the text of toText the other way. The escapes written by toText
 * and undone by unescapeName rest on one byte test, so the two must change together. Entries sit
 * in a sorted map, so equal records give equal text whatever order they were set in.
 */
#include "presets/AutoloadRecord.h"

#include "presets/Fnv1a.h"
#include "presets/RegularFileInputStream.h"
#include "presets/Utf8Text.h"
#include "presets/WholeFileWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

namespace
{

constexpr std::string_view kFirstLine = "VanthorV autoload record 1\n";
// parseLine accepts a digest of exactly this many digits, so toText must go on padding it with
// zeros.
constexpr std::size_t kDigestDigits = 16;
constexpr std::size_t kReadPieceSize = 64 * 1024;

// The backslash belongs to the set because it opens an escape, and '\n' because it ends a line.
// toText escapes these bytes and unescapeName refuses them unescaped.
bool isWrittenEscaped(unsigned char byte)
{
    return byte < 0x20 || byte == 0x7F || byte == '\\';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The whole field must be one number: from_chars takes no leading space or sign here, a value past
// 64 bits sets ec, and "12a" in base 10 stops before the end, so each of these is refused.
bool parseNumber(std::string_view field, int base, std::uint64_t& value)
{
    const char* end = field.data() + field.size();
    const auto result = std::from_chars(field.data(), end, value, base);
    return !field.empty() && result.ec == std::errc() && result.ptr == end;
}

// The name a line's last field stands for; false when it holds a byte that is written escaped, or
// an escape other than \xNN.
bool unescapeName(std::string_view field, std::string& name)
{
    name.clear();
    for (std::size_t i = 0; i < field.size(); ++i)
    {
        const char c = field[i];
        if (c != '\\')
        {
            if (isWrittenEscaped(static_cast<unsigned char>(c)))
                return false;
            name += c;
            continue;
        }
        // An escape takes four characters, from i to i + 3. With "\x0" as the whole field, i + 3
        // is 3 and so is the size, so it is refused before the reads below pass the end.
        if (i + 3 >= field.size())
            return false;
        const int high = field[i + 1] == 'x' ? hexValue(field[i + 2]) : -1;
        const int low = hexValue(field[i + 3]);
        if (high < 0 || low < 0)
            return false;
        // For "\x0A" this gives 0 * 16 + 10 = 10, the newline byte. The step of 3 and the loop's
        // own ++i then pass all four characters.
        name += static_cast<char>(high * 16 + low);
        i += 3;
    }
    return true;
}

bool isFileName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && Utf8Text::isValid(name.data(), name.size());
}

// One line without its '\n': "<size> <digest> <name>".
bool parseLine(std::string_view line, std::string& name, AutoloadRecord::Fingerprint& fingerprint)
{
    // Only the first two spaces separate fields, so a name may contain spaces itself. In "12
    // 00000000000000ff my bank" they stand at 2 and 19, and 19 - 2 - 1 gives the 16 digits
    // required.
    const std::size_t sizeEnd = line.find(' ');
    if (sizeEnd == std::string_view::npos)
        return false;
    const std::size_t digestEnd = line.find(' ', sizeEnd + 1);
    if (digestEnd == std::string_view::npos || digestEnd - sizeEnd - 1 != kDigestDigits)
        return false;
    return parseNumber(line.substr(0, sizeEnd), 10, fingerprint.size)
           && parseNumber(line.substr(sizeEnd + 1, kDigestDigits), 16, fingerprint.digest)
           && unescapeName(line.substr(digestEnd + 1), name) && isFileName(name);
}

// What the record tells of a file, from what its reader found.
AutoloadRecord::FileCheck fileCheckOf(RegularFileInputStream::Check check)
{
    // A missing file and an unreadable one both end at the last return, so callers cannot tell
    // them apart.
    switch (check)
    {
    case RegularFileInputStream::Check::opened:
        return AutoloadRecord::FileCheck::fingerprinted;
    case RegularFileInputStream::Check::notRegularFile:
        return AutoloadRecord::FileCheck::notRegularFile;
    case RegularFileInputStream::Check::tooLarge:
        return AutoloadRecord::FileCheck::tooLarge;
    case RegularFileInputStream::Check::missing:
    case RegularFileInputStream::Check::unreadable:
        break;
    }
    return AutoloadRecord::FileCheck::unreadable;
}

} // namespace

AutoloadRecord::FileCheck AutoloadRecord::fingerprintOf(const juce::File& file, std::uint64_t maxSize,
                                                        Fingerprint& fingerprint)
{
    RegularFileInputStream in(file.getFullPathName().toStdString(), maxSize);
    std::vector<unsigned char> piece(kReadPieceSize);
    Fnv1a<std::uint64_t> digest;
    std::uint64_t size = 0;
    // The read that ends the loop, at the limit, tells a file that grew past it.
    for (int count = 0; in.openedOk() && (count = in.read(piece.data(), static_cast<int>(piece.size()))) > 0;)
    {
        digest.add(piece.data(), static_cast<std::size_t>(count));
        size += static_cast<std::uint64_t>(count);
    }
    // The state is asked again after the loop because a read can change it; only a file read to
    // its end sets the fingerprint.
    if (in.openedOk())
        fingerprint = {size, digest.value()};
    return fileCheckOf(in.getCheck());
}

AutoloadRecord AutoloadRecord::parse(std::string_view text)
{
    AutoloadRecord record;
    // A text shorter than the first line gives a shorter substr, which compares unequal, so empty
    // input returns an empty record.
    if (text.substr(0, kFirstLine.size()) != kFirstLine)
        return record;
    std::size_t start = kFirstLine.size();
    std::string name;
    Fingerprint fingerprint;
    // A last line without its '\n' is cut short and left out.
    for (std::size_t end = text.find('\n', start); end != std::string_view::npos; end = text.find('\n', start))
    {
        // A line that fails is skipped alone and the next one is still read. name and fingerprint
        // may then hold leftovers, so they are used only after a true result.
        if (parseLine(text.substr(start, end - start), name, fingerprint))
            record.entries[name] = fingerprint;
        start = end + 1;
    }
    return record;
}

std::string AutoloadRecord::toText() const
{
    std::string text(kFirstLine);
    for (const auto& [name, fingerprint] : entries)
    {
        // The longest content is 20 digits of size, a space, 16 digits, a space and the
        // terminator, 39 characters in all.
        char numbers[48];
        std::snprintf(numbers, sizeof(numbers), "%llu %016llx ", static_cast<unsigned long long>(fingerprint.size),
                      static_cast<unsigned long long>(fingerprint.digest));
        text += numbers;
        for (const char c : name)
        {
            if (!isWrittenEscaped(static_cast<unsigned char>(c)))
            {
                text += c;
                continue;
            }
            // Room for the backslash, the 'x', two digits and the terminator.
            char escaped[5];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", static_cast<unsigned char>(c));
            text += escaped;
        }
        text += '\n';
    }
    return text;
}

AutoloadRecord AutoloadRecord::load(const juce::File& file)
{
    const std::string path = file.getFullPathName().toStdString();
    std::string bytes;
    const RegularFileInputStream::Check check = RegularFileInputStream::readWhole(path, kMaxFileSize, bytes);
    if (check != RegularFileInputStream::Check::opened)
    {
        RegularFileInputStream::logSkipped("the record of imported bank files", path, check, kMaxFileSize);
        return {};
    }
    return parse(bytes);
}

bool AutoloadRecord::save(const juce::File& file) const
{
    return WholeFileWriter::writeFile(file.getFullPathName().toStdString(), toText(), kMaxFileSize);
}

// The mark has the format of a full record, first line included, so parse can read it back.
std::string AutoloadRecord::markOf(const std::string& name, const Fingerprint& fingerprint)
{
    AutoloadRecord mark;
    mark.set(name, fingerprint);
    return mark.toText();
}

// The pointer leads into the map: setting another name leaves it valid, and setting the same name
// changes the value it points to.
const AutoloadRecord::Fingerprint* AutoloadRecord::find(const std::string& name) const
{
    const auto entry = entries.find(name);
    return entry != entries.end() ? &entry->second : nullptr;
}

void AutoloadRecord::set(const std::string& name, const Fingerprint& fingerprint)
{
    entries[name] = fingerprint;
}
