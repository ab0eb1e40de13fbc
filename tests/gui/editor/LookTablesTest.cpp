/*
 * Checks what VanthorGuiInterface hands out by index (knob, switch and button looks, display
 * styles, choice lists) and how it passes calls on to listeners. The look tests compare each entry
 * with fixed numbers or with the size of its own bitmap, so a table edit that no longer matches
 * its picture fails here. The relay test runs one set of calls twice, before and after the
 * listeners are set, and reads the recorded texts back. Each test builds its own interface, so no
 * listener or table carries over.
 */
#include "tests/gui/editor/BridgeTestSupport.h"

#include "gui/editor/AboutListener.h"
#include "gui/editor/FxEditListener.h"
#include "gui/editor/KeybNoteListener.h"
#include "gui/editor/PageChangedListener.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFontDesc.h"
#include "tests/gui/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every look's picture holds the frames the look reads, so no control draws outside its strip.
TEST(LookTablesTest, EveryLookFitsItsPicture)
{
    // Declared before gui, so it is destroyed after gui.
    BitmapCacheUser cache;
    VanthorGuiInterface gui;
    for (int i = 0; i < 10; ++i)
    {
        const AKnobLook* look = gui.getKnobLook(i);
        SCOPED_TRACE("knob " + std::to_string(i));
        // ASSERT rather than EXPECT, because the size checks below dereference the strip; a null
        // one ends the whole test.
        ASSERT_NE(nullptr, look->strip);
        EXPECT_EQ(64, look->frameCount);
        EXPECT_TRUE(look->transparent);
        EXPECT_EQ(look->frameWidth, look->strip->getWidth());
        // Frames are stacked from top to bottom, and a knob strip must be exactly 64 frames high,
        // with no spare rows.
        EXPECT_EQ(look->frameHeight * 64, look->strip->getHeight());
        // Knobs 6 and 7 are the exceptions: no circular dragging and frames in reverse order. Of
        // the two, just 7 springs back.
        EXPECT_EQ(i < 6 || i > 7, look->circularAllowed);
        EXPECT_EQ(i == 6 || i == 7, look->framesReversed);
        EXPECT_EQ(i == 7, look->springsBack);
    }
    for (int i = 0; i < 8; ++i)
    {
        const ASwitchLook* look = gui.getSwitchLook(i);
        SCOPED_TRACE("switch " + std::to_string(i));
        ASSERT_NE(nullptr, look->strip);
        EXPECT_EQ(look->frameWidth, look->strip->getWidth());
        // Unlike a knob strip, a switch picture may be taller than the frames in use, but never
        // shorter.
        EXPECT_LE(look->frameHeight * look->frameCount, look->strip->getHeight());
    }
    for (int i = 0; i < 15; ++i)
    {
        const AButtonLook* look = gui.getButtonLook(i);
        SCOPED_TRACE("button " + std::to_string(i));
        // Button 13 has no picture and must then have zero size. The continue skips the null check
        // below, which would end the test.
        if (i == 13)
        {
            EXPECT_EQ(nullptr, look->bitmap);
            EXPECT_EQ(0, look->width);
            EXPECT_EQ(0, look->rowHeight);
            continue;
        }
        ASSERT_NE(nullptr, look->bitmap);
        EXPECT_EQ(look->width, look->bitmap->getWidth());
        // A button needs room for at least two rows: button 2, with rows of 23, needs a picture at
        // least 46 high.
        EXPECT_LE(2 * look->rowHeight, look->bitmap->getHeight());
    }
    EXPECT_EQ(23, gui.getButtonLook(2)->rowHeight) << "program buttons: four rows of 23";
    // Compares identity, not content: the look must hold the cache's own bitmap. Switch 2 takes
    // the transparent variant and switch 0 the plain one, so mixing up the two cache calls fails
    // here.
    EXPECT_EQ(gui.getSwitchLook(2)->strip, BitmapCache::getTransparentBitmap(310));
    EXPECT_EQ(gui.getSwitchLook(0)->strip, BitmapCache::getBitmap(300));
}

TEST(LookTablesTest, DisplayStylesAndChoiceListsCarryTheirExactTextsAndColours)
{
    VanthorGuiInterface gui;
    struct Style
    {
        int width, height, fontSize, red, green, blue, alignment;
    };
    // Columns follow the struct: the third row is 80 by 10, font size 9, colour 193, 243, 239 and
    // alignment 0, where the other rows have 1.
    const Style styles[] = {{48, 11, 10, 0, 0, 0, 1}, {26, 11, 9, 174, 223, 221, 1}, {80, 10, 9, 193, 243, 239, 0},
                            {20, 10, 9, 193, 243, 239, 1}};
    for (int i = 0; i < 4; ++i)
    {
        const ADisplayStyle* style = gui.getDisplayStyle(i);
        const Style& s = styles[i];
        SCOPED_TRACE("style " + std::to_string(i));
        EXPECT_EQ(nullptr, style->bitmap);
        EXPECT_EQ(s.width, style->width);
        EXPECT_EQ(s.height, style->height);
        EXPECT_EQ(s.fontSize, style->fontSize);
        // The casts are needed because braces refuse to narrow an int, and the outer parentheses
        // keep the commas from splitting the macro's arguments.
        EXPECT_EQ((CColor {(unsigned char)s.red, (unsigned char)s.green, (unsigned char)s.blue, 255}), style->color);
        EXPECT_EQ(s.alignment, style->alignment);
        EXPECT_EQ(0, style->fontStyle);
        EXPECT_EQ("Default", style->font->getName());
    }

    struct List
    {
        int fontSize;
        // Colour codes rather than colours; colourOf below turns them into a CColor.
        unsigned char enabled, disabled;
        std::vector<std::string> texts;
    };
    // Enabled colour: 193, 243, 239 (pale) or black; disabled: the same pale, or grey 127.
    const unsigned char pale = 1, black = 0, grey = 127;
    const List lists[] = {
        {9, pale, pale, {"Osc A VS", "Osc A V5", "none"}},
        {9, pale, pale, {"Osc B VS", "Osc B V5", "none"}},
        {9, pale, pale, {"Osc C VS", "none"}},
        {9, pale, pale, {"Osc D VS", "none"}},
        {10, pale, grey, {"OFF", "0 > 3", "1 > 3", "2 > 3", "0 >< 3", "1 >< 3", "2 >< 3"}},
        {10, pale, grey, {"C", "1", "2", "3", "4", "5", "6", "7"}},
        {10, black, grey, {"Tri", "Square", "Saw", "Ramp", "Random"}},
        {10, black, grey, {"Low Pass", "High Pass", "Band Pass", "Band Reject"}},
        {10, black, grey, {"All"}},
    };
    // Code 1 stands for the pale triple, and any other code is used for all three channels, so 127
    // gives 127, 127, 127. A grey of level 1 therefore can't be expressed.
    const auto colourOf = [](unsigned char code) {
        return code == 1 ? CColor {193, 243, 239, 255} : CColor {code, code, code, 255};
    };
    for (int i = 0; i < 9; ++i)
    {
        const AChoiceList* list = gui.getChoiceList(i);
        const List& l = lists[i];
        SCOPED_TRACE("choice list " + std::to_string(i));
        ASSERT_FALSE(list->isTableMode());
        // Must stop the test on a mismatch: the loop runs to the list's own count, and a longer
        // list would read past the end of texts.
        ASSERT_EQ((int)l.texts.size(), list->count());
        for (int entry = 0; entry < list->count(); ++entry)
        {
            EXPECT_EQ(l.texts[(size_t)entry], list->textAt(entry));
            // The value of an entry is its position, so "Saw" in list 6 has the value 2.
            // Reordering texts therefore changes what a choice stands for.
            EXPECT_EQ(entry, list->valueAt(entry));
        }
        EXPECT_EQ(l.fontSize, list->fontSize);
        EXPECT_EQ("Arial", list->font->getName());
        // The size is held twice, in the list and in its font, and the two must agree.
        EXPECT_EQ(l.fontSize, list->font->getSize());
        EXPECT_EQ(colourOf(l.enabled), list->enabledColor);
        EXPECT_EQ(colourOf(l.disabled), list->disabledColor);
        EXPECT_EQ(nullptr, list->background);
    }
    EXPECT_EQ(gui.getChoiceList(4), gui.getChoiceList(4)) << "a second request does not rebuild the table";
}

namespace
{

// One object takes all four listener roles and writes to a single log, so the test also sees the
// order of calls across the roles.
struct PanelSide : KeybNoteListener, PageChangedListener, AboutListener, FxEditListener
{
    void showNoteOn(int note, int velocity) override { log.push_back("on " + std::to_string(note) + " " + std::to_string(velocity)); }
    void showNoteOff(int note) override { log.push_back("off " + std::to_string(note)); }
    void pageChanged(int mode) override { log.push_back("page " + std::to_string(mode)); }
    void openAboutWindow() override { log.push_back("about"); }
    void closeAboutWindow() override { log.push_back("about closed"); }
    void openFxEditWindow() override { log.push_back("fx"); }
    void closeFxEditWindow() override { log.push_back("fx closed"); }
    std::vector<std::string> log;
};

} // namespace

TEST(LookTablesTest, RelaysReachTheirListenersOnlyOnceSet)
{
    VanthorGuiInterface gui;
    const auto relayAll = [&gui] {
        gui.showNoteOn(60, 100);
        // A note of -1 has to arrive unchanged, without a range check on the way.
        gui.showNoteOff(-1);
        gui.notifyPageChanged(2);
        gui.showAboutWindow();
        gui.hideAboutWindow();
        gui.showFxEditWindow();
        gui.hideFxEditWindow();
        gui.notifyPresetModified();
        gui.notifyPresetTreeChanged();
        gui.notifyPresetChanged();
    };
    // With no listener set, every relay has to return quietly. The log compared below holds a
    // single round, which also shows that these early calls are not kept and delivered later.
    relayAll();

    PanelSide panel;
    RelayJournal toolbar;
    gui.setKeyboardListener(&panel);
    gui.setPageListener(&panel);
    gui.setAboutListener(&panel);
    gui.setFxEditListener(&panel);
    gui.setPresetModifListener(&toolbar);
    relayAll();
    EXPECT_EQ(panel.log, (std::vector<std::string> {"on 60 100", "off -1", "page 2", "about", "about closed", "fx",
                                                    "fx closed"}));
    // The three preset calls arrive in the order made: modified, then the tree change as "saved",
    // then the preset change as "reloaded".
    EXPECT_EQ(toolbar.entries, (std::vector<std::string> {"modified", "saved", "reloaded"}));
}
