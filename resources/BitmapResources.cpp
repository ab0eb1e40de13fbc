#include "resources/BitmapResources.h"

namespace resources
{

EmbeddedPng findBitmap(int)
{
    return {};
}

const BitmapInfo* findBitmapInfo(int)
{
    return nullptr;
}

std::span<const BitmapInfo> bitmapTable()
{
    return {};
}

} // namespace resources
