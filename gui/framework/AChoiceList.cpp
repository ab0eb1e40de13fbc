/*
 * Maps between index, value and text over one of two stores. A non-null table pointer selects
 * table mode, and each lookup branches on it; the table is not copied, so it must outlive the
 * list.
 */
#include "gui/framework/AChoiceList.h"

AChoiceList::AChoiceList(const char* const* table, int count, CFontDesc* font, int fontSize, int fontStyle,
                         const CColor& enabledColor, const CColor& disabledColor, CBitmap* background)
    : tableCount(count), table(table), font(font), fontSize(fontSize), fontStyle(fontStyle),
      enabledColor(enabledColor), disabledColor(disabledColor), background(background)
{
}

AChoiceList::AChoiceList(CFontDesc* font, int fontSize, int fontStyle, const CColor& enabledColor,
                         const CColor& disabledColor, CBitmap* background)
    : tableCount(0), table(nullptr), font(font), fontSize(fontSize), fontStyle(fontStyle),
      enabledColor(enabledColor), disabledColor(disabledColor), background(background)
{
}

void AChoiceList::addEntry(const char* text, int value)
{
    if (table != nullptr)
        return;
    // Numbering follows the size before the append: a third entry added with -1 gets value 2.
    entries.push_back({text != nullptr ? text : "", value < 0 ? (int)entries.size() : value});
}

int AChoiceList::count() const
{
    return table != nullptr ? tableCount : (int)entries.size();
}

int AChoiceList::valueAt(int i) const
{
    if (table != nullptr)
        return i;
    return i >= 0 && i < (int)entries.size() ? entries[(size_t)i].value : -1;
}

const char* AChoiceList::textAt(int i) const
{
    if (i < 0 || i >= count())
        return "";
    if (table != nullptr)
        return table[i] != nullptr ? table[i] : "";
    // The pointer refers to the entry's own string and may dangle once entries are added.
    return entries[(size_t)i].text.c_str();
}

int AChoiceList::indexOfValue(int v) const
{
    // Returned without a range check, so callers must limit it, as AChoice does with
    // limitSelection.
    if (table != nullptr)
        return v;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].value == v)
            return (int)i;
    return -1;
}
