/*
 * Stores one command for each menu entry added here, separators and submenus included, so an
 * entry's index also finds its command.
 */
#include "gui/editor/ToolbarMenu.h"

ToolbarMenu::ToolbarMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                         CBitmap* backgroundWhenOpen, long style)
    : COptionMenu(size, listener, tag, background, backgroundWhenOpen, style)
{
    value = -1.0f;
}

void ToolbarMenu::addCommand(const std::string& text, const MenuCommand& command)
{
    addEntry(text.c_str());
    commands.push_back(command);
}

void ToolbarMenu::addSeparator()
{
    addEntry("-");
    // The empty command keeps both lists in step; without it, entries added later would answer
    // with the wrong command.
    commands.push_back({});
}

void ToolbarMenu::addMenu(ToolbarMenu* menu, const std::string& title)
{
    addEntry(menu, title.c_str());
    commands.push_back({});
}

MenuCommand ToolbarMenu::commandAt(long index) const
{
    return index >= 0 && index < (long)commands.size() ? commands[(size_t)index] : MenuCommand {};
}
