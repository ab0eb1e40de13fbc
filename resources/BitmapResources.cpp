#include "resources/BitmapResources.h"

#include "resources/BitmapTable.h"

#include <algorithm>
#include <cstdint>

namespace resources
{

// One entry of the directory the artwork generator writes after the PNG data, in id order.
struct EmbeddedBitmapEntry
{
    std::int32_t id;
    std::int32_t reserved;
    std::uint64_t offset;
    std::uint64_t size;
};

} // namespace resources

// Laid down by the generated source (BitmapData.cpp in the build tree).
extern "C" {
__attribute__((visibility("hidden"))) extern const unsigned char vanthor_bitmap_data[];
__attribute__((visibility("hidden"))) extern const resources::EmbeddedBitmapEntry vanthor_bitmap_directory[];
__attribute__((visibility("hidden"))) extern const std::uint32_t vanthor_bitmap_count;
}

namespace resources
{

EmbeddedPng findBitmap(int id)
{
    const auto* first = vanthor_bitmap_directory;
    const auto* last = first + vanthor_bitmap_count;
    const auto* entry = std::lower_bound(first, last, id, [](const EmbeddedBitmapEntry& e, int key) { return e.id < key; });
    if (entry == last || entry->id != id)
        return {};
    return {vanthor_bitmap_data + entry->offset, static_cast<std::size_t>(entry->size)};
}

const BitmapInfo* findBitmapInfo(int id)
{
    return bitmapTableRow(id);
}

std::span<const BitmapInfo> bitmapTable()
{
    return kBitmapTable;
}

} // namespace resources
