#pragma once

#include <cstddef>
#include <span>

// The editor's pictures, embedded in the plug-in library as PNG and addressed by integer id.
namespace resources
{

// One row of the picture table: the whole strip's size, its frame count and whether it is drawn
// with the pure-green colour key.
struct BitmapInfo
{
    int id = 0;
    int width = 0;
    int height = 0;
    int frames = 1;
    bool keyed = false;
};

struct EmbeddedPng
{
    const unsigned char* data = nullptr;
    std::size_t size = 0;
};

// The PNG bytes of a picture, or an empty record when the library holds none for the id.
EmbeddedPng findBitmap(int id);

// The table row of a picture id, or nullptr for an id the editor never uses.
const BitmapInfo* findBitmapInfo(int id);

// Every picture id of the editor, in ascending id order.
std::span<const BitmapInfo> bitmapTable();

} // namespace resources
