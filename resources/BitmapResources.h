#pragma once

#include "resources/BitmapInfo.h"

#include <cstddef>
#include <span>

// The editor's pictures, embedded in the plug-in library as PNG and addressed by integer id.
namespace resources
{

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
