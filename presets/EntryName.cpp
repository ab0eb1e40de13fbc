#include "presets/EntryName.h"

std::string makeEntryName(const std::string& text)
{
    std::string name = text.substr(0, kMaxEntryNameLength);
    for (char& c : name)
        if (c < '!' || c > 'z' || c == '/')
            c = '_';
    return name;
}
