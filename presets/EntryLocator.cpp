#include "presets/EntryLocator.h"

#include "presets/EntryMark.h"
#include "presets/Fnv1a.h"

#include <array>
#include <cstring>

namespace
{

// How the 128 bits of the 16 bytes are laid out, in order: the three folder numbers, "All", the
// bank name's check, the preset's mark, and the binding to the record. The build before marks
// kept wider folder fields and no mark, and a locator of a preset whose folders do not fit keeps
// its folder fields empty, each under a binding mark of its own, so that no locator reads in
// another's layout.
struct Layout
{
    int folderBits;
    int markBits;
    const char* bindingMark;
    std::size_t bindingMarkSize;
    bool carriesFolders;
};
constexpr int kNameCheckBits = 13;
constexpr int kBindingBits = 24;
constexpr char kMarkedBinding[] = "Vanthor-V2 entry, marked";
constexpr char kFolderlessBinding[] = "Vanthor-V2 entry, marked, by names";
constexpr char kLegacyBinding[] = "Vanthor-V2 entry";
constexpr Layout kLayout {20, EntryMark::kCarriedBits, kMarkedBinding, sizeof kMarkedBinding, true};
constexpr Layout kFolderlessLayout {20, EntryMark::kCarriedBits, kFolderlessBinding, sizeof kFolderlessBinding,
                                    false};
constexpr Layout kLegacyLayout {30, 0, kLegacyBinding, sizeof kLegacyBinding, true};

constexpr int bitsOf(const Layout& layout)
{
    return 3 * layout.folderBits + 1 + kNameCheckBits + layout.markBits + kBindingBits;
}
static_assert(bitsOf(kLayout) == 8 * EntryLocator::kSize);
static_assert(bitsOf(kFolderlessLayout) == 8 * EntryLocator::kSize);
static_assert(bitsOf(kLegacyLayout) == 8 * EntryLocator::kSize);
static_assert(EntryLocator::kMaxFolder == (1 << kLayout.folderBits) - 1);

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
std::uint32_t bindingOf(const ProgramRecord& record, const LocatorBytes& fields, const Layout& layout)
{
    Fnv1a<std::uint32_t> fnv;
    fnv.add(layout.bindingMark, layout.bindingMarkSize);
    fnv.add(fields.data(), fields.size());
    const auto path = wordsAt<ProgramRecord::kPresetPathSize>(record, ProgramRecord::kPresetPathOffset);
    fnv.add(path.data(), strnlen(reinterpret_cast<const char*>(path.data()), path.size()));
    const auto selectors = wordsAt<ProgramRecord::kPresetPathOffset - ProgramRecord::kBankSelectorOffset>(
        record, ProgramRecord::kBankSelectorOffset);
    fnv.add(selectors.data(), selectors.size());
    return fnv.value() & ((1u << kBindingBits) - 1);
}

bool isFolderNumber(int number, const Layout& layout)
{
    return number >= 0 && number < (1 << layout.folderBits);
}

// The fields of a locator without its binding; a layout without folders leaves theirs 0.
LocatorBytes fieldsOf(const EntryLocator& locator, const Layout& layout)
{
    LocatorBytes fields {};
    BitFields bits(fields);
    if (layout.carriesFolders)
    {
        bits.put((std::uint32_t)locator.bankFolder, layout.folderBits);
        bits.put((std::uint32_t)locator.subBankFolder, layout.folderBits);
        bits.put((std::uint32_t)locator.presetFolder, layout.folderBits);
    }
    else
        bits.skip(3 * layout.folderBits);
    bits.put(locator.viaAll ? 1u : 0u, 1);
    bits.put(locator.bankNameCheck, kNameCheckBits);
    bits.put(locator.presetMark, layout.markBits);
    return fields;
}

// The locator the bytes hold in the layout, when they are bound to the record in it.
std::optional<EntryLocator> readIn(const ProgramRecord& record, LocatorBytes bytes, const Layout& layout)
{
    BitFields bits(bytes);
    EntryLocator locator;
    locator.bankFolder = (int)bits.take(layout.folderBits);
    locator.subBankFolder = (int)bits.take(layout.folderBits);
    locator.presetFolder = (int)bits.take(layout.folderBits);
    if (!layout.carriesFolders)
    {
        if (locator.bankFolder != 0 || locator.subBankFolder != 0 || locator.presetFolder != 0)
            return std::nullopt;
        locator.bankFolder = -1;
        locator.subBankFolder = -1;
        locator.presetFolder = -1;
        locator.carriesFolders = false;
    }
    locator.viaAll = bits.take(1) != 0;
    locator.bankNameCheck = (std::uint16_t)bits.take(kNameCheckBits);
    locator.presetMark = bits.take(layout.markBits);
    const std::uint32_t binding = bits.take(kBindingBits);
    if (binding != bindingOf(record, fieldsOf(locator, layout), layout))
        return std::nullopt;
    return locator;
}

} // namespace

std::uint16_t EntryLocator::checkOfBankName(std::string_view name)
{
    Fnv1a<std::uint32_t> fnv;
    fnv.add(name.data(), name.size());
    return (std::uint16_t)(fnv.value() & ((1u << kNameCheckBits) - 1));
}

std::uint32_t EntryLocator::carriedMark(std::uint64_t mark)
{
    return (std::uint32_t)(mark & EntryMark::kCarriedMask);
}

bool EntryLocator::fitsMark(std::uint64_t mark) const
{
    return presetMark == 0 ? EntryMark::continues(EntryMark::kNone, mark) : carriedMark(mark) == presetMark;
}

void storeEntryLocator(ProgramRecord& record, const EntryLocator& locator)
{
    LocatorBytes bytes {};
    const bool fits = locator.carriesFolders && isFolderNumber(locator.bankFolder, kLayout)
                      && isFolderNumber(locator.subBankFolder, kLayout)
                      && isFolderNumber(locator.presetFolder, kLayout);
    const bool namesAPreset = !locator.carriesFolders
                              || (locator.bankFolder >= 0 && locator.subBankFolder >= 0 && locator.presetFolder >= 0);
    if (namesAPreset)
    {
        const Layout& layout = fits ? kLayout : kFolderlessLayout;
        bytes = fieldsOf(locator, layout);
        const std::uint32_t binding = bindingOf(record, bytes, layout);
        BitFields bits(bytes);
        bits.skip(bitsOf(layout) - kBindingBits);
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
    const LocatorBytes bytes = wordsAt<EntryLocator::kSize>(record, EntryLocator::kOffset);
    for (const Layout* layout : {&kLayout, &kFolderlessLayout, &kLegacyLayout})
        if (std::optional<EntryLocator> locator = readIn(record, bytes, *layout))
            return locator;
    return std::nullopt;
}

void storeBoundSelector(ProgramRecord& record, int index, float value)
{
    const std::optional<EntryLocator> locator = readEntryLocator(record);
    record.storeParameter(index, value);
    if (locator)
        storeEntryLocator(record, *locator);
}
