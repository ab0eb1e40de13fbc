#pragma once

#include "platform/vstgui/CColor.h"

#include <string>
#include <vector>

class CBitmap;
class CFontDesc;

// The entries of a drop-down choice with their font, colours and background. Table mode: a
// fixed array of texts, the value of entry i is i. Entry mode: entries {text, value} in the
// order they were added.
class AChoiceList
{
public:
    struct Entry
    {
        std::string text;
        int value = 0;
    };

    AChoiceList(const char* const* table, int count, CFontDesc* font, int fontSize, int fontStyle,
                const CColor& enabledColor, const CColor& disabledColor, CBitmap* background);
    AChoiceList(CFontDesc* font, int fontSize, int fontStyle, const CColor& enabledColor, const CColor& disabledColor,
                CBitmap* background);

    // Entry mode only; a negative value becomes the number of entries so far.
    void addEntry(const char* text, int value);
    int count() const;
    int valueAt(int i) const;
    // The text of entry i, or "" outside the list.
    const char* textAt(int i) const;
    // Table mode v; entry mode the index of the first entry of value v, or -1.
    int indexOfValue(int v) const;
    bool isTableMode() const { return table != nullptr; }

    int tableCount;
    std::vector<Entry> entries;
    const char* const* table;
    CFontDesc* font;
    int fontSize;
    int fontStyle;
    CColor enabledColor;
    CColor disabledColor;
    CBitmap* background;
};
