/*
 * Keeps a list of entries and shows them as an asynchronous JUCE popup. A click leads through
 * takeFocus to showPopup, where buildPopup turns the tree of menus into JUCE items and records in
 * popupItems which menu and index each item id means. The answer comes back later in popupResult,
 * which looks the id up and hands it to chooseEntry to set the value and tell the listener. Menus
 * can disappear between these steps, so weak references guard the way back.
 */
#include "platform/vstgui/COptionMenu.h"

#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CControlListener.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/CFontDesc.h"
#include "platform/vstgui/CFrame.h"


COptionMenu::COptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                         CBitmap* backgroundWhenOpen, long style)
    : CControl(size, listener, tag, background), backgroundWhenOpen(backgroundWhenOpen), style(style)
{
    if (backgroundWhenOpen != nullptr)
        backgroundWhenOpen->remember();
    setFont(kNormalFontSmall);
    value = 0.0f;
}

COptionMenu::~COptionMenu()
{
    removeAllEntry();
    if (backgroundWhenOpen != nullptr)
        backgroundWhenOpen->forget();
    setFont(nullptr);
}

bool COptionMenu::addEntry(const char* text)
{
    entries.push_back({text != nullptr ? text : "", nullptr, false});
    return true;
}

bool COptionMenu::addEntry(COptionMenu* subMenu, const char* title)
{
    if (subMenu == nullptr)
        return false;
    // This reference is paired with the forget in removeAllEntry, which the destructor also calls.
    // A sub-menu added twice is remembered twice and forgotten twice.
    subMenu->remember();
    entries.push_back({title != nullptr ? title : "", subMenu, false});
    return true;
}

bool COptionMenu::removeAllEntry()
{
    for (Entry& entry : entries)
        if (entry.subMenu != nullptr)
            entry.subMenu->forget();
    entries.clear();
    return true;
}

const char* COptionMenu::getEntryText(long index) const
{
    // The pointer goes into the entry's own string, so it is good only until the entries change.
    return index >= 0 && index < getNbEntries() ? entries[(size_t)index].text.c_str() : nullptr;
}

COptionMenu* COptionMenu::getSubMenu(long index) const
{
    return index >= 0 && index < getNbEntries() ? entries[(size_t)index].subMenu : nullptr;
}

bool COptionMenu::checkEntry(long index, bool state)
{
    if (index < 0 || index >= getNbEntries())
        return false;
    entries[(size_t)index].checked = state;
    return true;
}

bool COptionMenu::isCheckEntry(long index) const
{
    return index >= 0 && index < getNbEntries() && entries[(size_t)index].checked;
}

bool COptionMenu::isSeparator(long index) const
{
    // The null test doubles as the range check and must come before the entry is indexed.
    return getEntryText(index) != nullptr && entries[(size_t)index].text == "-";
}

bool COptionMenu::setCurrent(long index)
{
    if (index < 0 || index >= getNbEntries())
        return false;
    // Only the value is stored: no listener is told and no redraw is requested here.
    value = (float)index;
    return true;
}

void COptionMenu::setFont(CFontDesc* newFont)
{
    exchangeReference(font, newFont);
}

void COptionMenu::takeFocus()
{
    if (entries.empty())
        return;
    // Set before the redraw is requested, so that draw picks the picture for the open menu.
    poppedUp = true;
    invalid();
    showPopup();
}

void COptionMenu::looseFocus()
{
}

juce::PopupMenu COptionMenu::makePopupMenu()
{
    // Cleared here and not in buildPopup, which calls itself for sub-menus and must keep adding to
    // the same list.
    popupItems.clear();
    return buildPopup(*this);
}

juce::PopupMenu COptionMenu::buildPopup(COptionMenu& menu)
{
    juce::PopupMenu popup;
    const long perColumn = menu.getNbItemsPerColumn();
    const bool tickCurrent = (menu.getStyle() & kCheckStyle) != 0;
    for (long i = 0; i < menu.getNbEntries(); ++i)
    {
        // Separators count towards the column length: with 10 per column, breaks come before
        // entries 10 and 20. A count of 0 gives no breaks.
        if (perColumn > 0 && i > 0 && i % perColumn == 0)
            popup.addColumnBreak();
        const juce::String text = juce::String::fromUTF8(menu.getEntryText(i));
        if (menu.isSeparator(i))
        {
            popup.addSeparator();
            continue;
        }
        const bool ticked = menu.isCheckEntry(i) || (tickCurrent && i == menu.getCurrent());
        if (COptionMenu* sub = menu.getSubMenu(i))
        {
            popup.addSubMenu(text, buildPopup(*sub), true, nullptr, ticked);
            continue;
        }
        // The record is added first, so the new list size is the item's id. Ids start at 1 because
        // JUCE reports 0 for a dismissed menu. Separators and sub-menu titles take none: for A,
        // "-", a sub-menu with X and Y, then B, the ids are A 1, X 2, Y 3 and B 4.
        popupItems.push_back({&menu, i});
        popup.addItem((int)popupItems.size(), text, true, ticked);
    }
    return popup;
}

void COptionMenu::popupResult(int itemId)
{
    // The popup's windows have left the screen, but the frame's window under them keeps showing
    // the menu's pixels until it is painted again, once its exposure is read at a later idle.
    // The frame's pixels go on the window now, before the entry's listener runs, so nothing it
    // opens or holds up (a dialog, a host that idles seldom) finds the menu still drawn.
    poppedUp = false;
    invalid();
    if (CFrame* frame = getFrame())
        frame->showNow();
    if (itemId > 0 && itemId <= (int)popupItems.size())
    {
        // A copy, because the listener called from chooseEntry may rebuild the popup's list.
        const PopupItem item = popupItems[(size_t)itemId - 1];
        chooseEntry(item.holder.get(), item.index);
    }
}

void COptionMenu::showPopup()
{
    CFrame* frame = getFrame();
    if (frame == nullptr || !frame->isWindowed() || !frame->getComponent()->isShowing())
        return;
    juce::PopupMenu popup = makePopupMenu();
    const CRect area = getFrameRect();
    // The menu's rectangle is in frame coordinates, which are also the component's, so one
    // conversion gives the screen position.
    const juce::Point<int> origin = frame->getComponent()->localPointToGlobal(juce::Point<int>(area.left, area.top));
    const juce::Rectangle<int> target(origin.x, origin.y, std::max(area.width(), 1), std::max(area.height(), 1));
    // The answer arrives after this method has returned, when the menu may already be deleted; the
    // callback then does nothing.
    juce::WeakReference<COptionMenu> self(this);
    popup.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(target).withMaximumNumColumns(64),
                        [self](int result) {
                            if (self != nullptr)
                                self->popupResult(result);
                        });
}

void COptionMenu::chooseEntry(COptionMenu* holder, long index)
{
    poppedUp = false;
    // The entries may have changed while the popup was open, so the index is checked again. The
    // holder is null if its menu has gone meanwhile.
    if (holder == nullptr || index < 0 || index >= holder->getNbEntries() || holder->isSeparator(index)
        || holder->getSubMenu(index) != nullptr)
    {
        invalid();
        return;
    }
    holder->setValue((float)index);
    CControlListener* told = holder->getListener() != nullptr ? holder->getListener() : listener;
    // The listener may delete this menu, so the weak reference is tested before the menu is
    // touched again.
    juce::WeakReference<COptionMenu> self(this);
    if (told != nullptr)
        told->valueChanged(holder);
    if (self != nullptr)
        invalid();
}

void COptionMenu::draw(CDrawContext* context)
{
    CBitmap* picture = poppedUp && backgroundWhenOpen != nullptr ? backgroundWhenOpen : background;
    if (picture != nullptr)
        picture->draw(context, size);
    else
    {
        context->setFillColor(backColor);
        context->fillRect(size);
    }
    if ((style & kNoTextStyle) != 0)
        return;
    // An empty menu, or a value outside the entries, yields null here and the menu is drawn
    // without text.
    const char* text = getEntryText(getCurrent());
    if (text == nullptr)
        return;
    context->setFont(font);
    context->setFontColor(fontColor);
    context->drawString(text, size, false, kCenterText);
}

CMouseEventResult COptionMenu::onMouseDown(CPoint& /*where*/, const long& buttons)
{
    if ((buttons & kLButton) != 0)
        takeFocus();
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

bool COptionMenu::removed(CView* parent)
{
    if (poppedUp)
    {
        poppedUp = false;
        // This closes every active JUCE popup, not just this menu's, so it is called only while
        // this menu counts as open.
        juce::PopupMenu::dismissAllActiveMenus();
    }
    return CControl::removed(parent);
}
