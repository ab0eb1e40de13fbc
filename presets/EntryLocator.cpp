#include "presets/EntryLocator.h"

#include "presets/FolderTree.h"
#include "presets/Fnv1a.h"

#include <array>
#include <cstring>

namespace
{

// The bits of the 16 bytes, in order: the three folder numbers, "All", the bank name's check,
// and the binding to the record.
constexpr int kFolderBits = 30;
constexpr int kNameCheckBits = 13;
constexpr int kBindingBits = 24;
constexpr int kLocatorBits = 3 * kFolderBits + 1 + kNameCheckBits + kBindingBits;
static_assert(kLocatorBits == 8 * EntryLocator::kSize);
static_assert(FolderTree::kMaxNumber < (1 << kFolderBits));

using LocatorBytes = std::array<unsigned char, EntryLocator::kSize>;

// Little-endian bit fields of the locator's bytes.
class BitFields
{
public:
    explicit BitFields(LocatorBytes& bytes) : bytes(bytes) {}

    void put(std::uint32_t value, int width)
    {
        for (int bit = 0; bit < width; ++bit, ++position)
            if ((value >> bit) & 1u)
                bytes[(std::size_t)position / 8] |= (unsigned char)(1u << (position % 8));
    }

    void skip(int width) { position += width; }

    std::uint32_t take(int width)
    {
        std::uint32_t value = 0;
        for (int bit = 0; bit < width; ++bit, ++position)
            value |= (std::uint32_t)((bytes[(std::size_t)position / 8] >> (position % 8)) & 1u) << bit;
        return value;
    }

private:
    LocatorBytes& bytes;
    int position = 0;
};

constexpr char kBindingMark[] = "Vanthor-V2 entry";

// The words of the record from offset, each read on its own as other threads may write them.
template <std::size_t Size>
std::array<unsigned char, Size> wordsAt(const ProgramRecord& record, std::size_t offset)
{
    static_assert(Size % 4 == 0);
    std::array<unsigned char, Size> bytes {};
    for (std::size_t at = 0; at < Size; at += 4)
    {
        const std::int32_t word = record.getIntAt(offset + at);
        std::memcpy(bytes.data() + at, &word, 4);
    }
    return bytes;
}

// What the locator is bound to: its own fields, and the record's preset path and selectors.
std::uint32_t bindingOf(const ProgramRecord& record, const LocatorBytes& fields)
{
    Fnv1a<std::uint32_t> fnv;
    fnv.add(kBindingMark, sizeof kBindingMark);
    fnv.add(fields.data(), fields.size());
    const auto path = wordsAt<ProgramRecord::kPresetPathSize>(record, ProgramRecord::kPresetPathOffset);
    fnv.add(path.data(), strnlen(reinterpret_cast<const char*>(path.data()), path.size()));
    const auto selectors = wordsAt<ProgramRecord::kPresetPathOffset - ProgramRecord::kBankSelectorOffset>(
        record, ProgramRecord::kBankSelectorOffset);
    fnv.add(selectors.data(), selectors.size());
    return fnv.value() & ((1u << kBindingBits) - 1);
}

bool isFolderNumber(int number)
{
    return number >= 0 && number <= FolderTree::kMaxNumber;
}

// The fields of a locator without its binding.
LocatorBytes fieldsOf(const EntryLocator& locator)
{
    LocatorBytes fields {};
    BitFields bits(fields);
    bits.put((std::uint32_t)locator.bankFolder, kFolderBits);
    bits.put((std::uint32_t)locator.subBankFolder, kFolderBits);
    bits.put((std::uint32_t)locator.presetFolder, kFolderBits);
    bits.put(locator.viaAll ? 1u : 0u, 1);
    bits.put(locator.bankNameCheck, kNameCheckBits);
    return fields;
}

} // namespace

std::uint16_t EntryLocator::checkOfBankName(std::string_view name)
{
    Fnv1a<std::uint32_t> fnv;
    fnv.add(name.data(), name.size());
    return (std::uint16_t)(fnv.value() & ((1u << kNameCheckBits) - 1));
}

void storeEntryLocator(ProgramRecord& record, const EntryLocator& locator)
{
    LocatorBytes bytes {};
    if (isFolderNumber(locator.bankFolder) && isFolderNumber(locator.subBankFolder)
        && isFolderNumber(locator.presetFolder))
    {
        bytes = fieldsOf(locator);
        const std::uint32_t binding = bindingOf(record, bytes);
        BitFields bits(bytes);
        bits.skip(kLocatorBits - kBindingBits);
        bits.put(binding, kBindingBits);
    }
    for (std::size_t at = 0; at < bytes.size(); at += 4)
    {
        std::int32_t word = 0;
        std::memcpy(&word, bytes.data() + at, 4);
        record.setIntAt(EntryLocator::kOffset + at, word);
    }
}

std::optional<EntryLocator> readEntryLocator(const ProgramRecord& record)
{
    LocatorBytes bytes = wordsAt<EntryLocator::kSize>(record, EntryLocator::kOffset);
    BitFields bits(bytes);
    EntryLocator locator;
    locator.bankFolder = (int)bits.take(kFolderBits);
    locator.subBankFolder = (int)bits.take(kFolderBits);
    locator.presetFolder = (int)bits.take(kFolderBits);
    locator.viaAll = bits.take(1) != 0;
    locator.bankNameCheck = (std::uint16_t)bits.take(kNameCheckBits);
    const std::uint32_t binding = bits.take(kBindingBits);
    if (!isFolderNumber(locator.bankFolder) || !isFolderNumber(locator.subBankFolder)
        || !isFolderNumber(locator.presetFolder) || binding != bindingOf(record, fieldsOf(locator)))
        return std::nullopt;
    return locator;
}
