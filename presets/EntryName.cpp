/*
 * Makes outside text into single-token names byte by byte, then settles clashes by asking the
 * caller's predicate until a candidate is free.
 */
#include "presets/EntryName.h"

std::string makeEntryName(const std::string& text)
{
    std::string name = text.substr(0, kMaxEntryNameLength);
    for (char& c : name)
        if (c < '!' || c > 'z' || c == '/')
            c = '_';
    return name;
}

std::string uniqueEntryName(const std::string& requested, const std::function<bool(const std::string&)>& taken)
{
    const std::string stem = requested.empty() ? std::string(kDefaultEntryName) : requested;
    std::string candidate = requested;
    for (int counter = 0; candidate.empty() || taken(candidate); ++counter)
    {
        const std::string number = std::to_string(counter);
        // Numbers the stem, not the last candidate: with Bass and Bass0 taken, the next is Bass1.
        candidate = stem.substr(0, kMaxEntryNameLength - number.size()) + number;
    }
    return candidate;
}
