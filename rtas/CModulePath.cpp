/*
 * Keeps a NUL-terminated path in a fixed buffer; assign and append check the new text first, so a
 * refusal leaves the old path whole.
 */
#include "rtas/CModulePath.h"

#include <cstring>

CModulePath::CModulePath()
{
    text[0] = 0;
}

bool CModulePath::assign(std::string_view path)
{
    if (path.size() > kMaxLength || path.find('\0') != std::string_view::npos)
        return false;
    std::memcpy(text, path.data(), path.size());
    length = path.size();
    text[length] = 0;
    return true;
}

bool CModulePath::append(std::string_view more)
{
    // Subtracting cannot wrap, as length never exceeds kMaxLength: 250 characters leave room for
    // 9.
    if (more.size() > kMaxLength - length || more.find('\0') != std::string_view::npos)
        return false;
    std::memcpy(text + length, more.data(), more.size());
    length += more.size();
    text[length] = 0;
    return true;
}
