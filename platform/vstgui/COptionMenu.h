#pragma once

#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CColor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

class CFontDesc;

// A drop-down menu of text entries and sub-menus. Clicked (or given the focus) it pops up a
// JUCE popup menu beside itself, shown asynchronously; the entry chosen sets the value of the
// menu that holds it (this one or a sub-menu) to its index there, and that menu's listener (or,
// when it has none, this one's) is told with that menu. An entry "-" is a separator and counts
// as an entry. A menu is drawn as its background picture (the pressed one while it is shown),
// with the current entry's text unless its style says otherwise.
class COptionMenu : public CControl
{
public:
    enum Style : long
    {
        kCheckStyle = 1 << 0,   // the current entry carries a tick
        kNoTextStyle = 1 << 11, // the menu view draws no text
    };

    COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr,
                CBitmap* backgroundWhenOpen = nullptr, long style = 0);
    ~COptionMenu() override;

    bool addEntry(const char* text);
    // The sub-menu is remembered while this menu holds it.
    bool addEntry(COptionMenu* subMenu, const char* title);
    bool removeAllEntry();
    long getNbEntries() const { return (long)entries.size(); }
    const char* getEntryText(long index) const;
    COptionMenu* getSubMenu(long index) const;
    bool checkEntry(long index, bool state);
    bool isCheckEntry(long index) const;

    bool setCurrent(long index);
    long getCurrent() const { return (long)value; }
    void setNbItemsPerColumn(long count) { itemsPerColumn = count; }
    long getNbItemsPerColumn() const { return itemsPerColumn; }
    long getStyle() const { return style; }

    void setFont(CFontDesc* newFont);
    CFontDesc* getFont() const { return font; }
    void setFontColor(const CColor& color) { fontColor = color; }
    void setBackColor(const CColor& color) { backColor = color; }

    // Pops the menu up.
    void takeFocus() override;
    void looseFocus() override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const long& buttons) override;
    bool removed(CView* parent) override;

    // The JUCE menu the popup shows: the entries with their ticks, separators, sub-menus and
    // column breaks; item ids count from 1 across all levels.
    juce::PopupMenu makePopupMenu();
    // The popup's answer: the item id chosen, 0 for none. The frame's window shows what lies
    // under the popup again before the entry is chosen.
    void popupResult(int itemId);
    // An entry of holder (this menu or one of its sub-menus) was chosen, or none.
    void chooseEntry(COptionMenu* holder, long index);
    bool isPoppedUp() const { return poppedUp; }

private:
    struct Entry
    {
        std::string text;
        COptionMenu* subMenu = nullptr;
        bool checked = false;
    };

    // The menu and entry behind one item id of the popup.
    struct PopupItem
    {
        juce::WeakReference<COptionMenu> holder;
        long index = 0;
    };

    bool isSeparator(long index) const;
    void showPopup();
    juce::PopupMenu buildPopup(COptionMenu& menu);

    std::vector<Entry> entries;
    CBitmap* backgroundWhenOpen = nullptr;
    long style;
    long itemsPerColumn = 0;
    CFontDesc* font = nullptr;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    bool poppedUp = false;
    std::vector<PopupItem> popupItems;

    JUCE_DECLARE_WEAK_REFERENCEABLE(COptionMenu)
};
